// The magic circle: its radii following the spell card's time left, its band, the freeze while
// hidden or held by the bomb's cut-in, the flight to the player after a capture, its colours, and
// the strip drawn for real round the boss.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/gl/d3dx_math.h"
#include "stg/builtin_images.h"
#include "stg/effect/magic_circle.h"
#include "stg/effect/player_cut_in.h"
#include "tests/effect/stage_scene_world.h"

namespace effecttest {
namespace {

constexpr float kCellStep = 5.712890625f;

// 4096 x 64: the left half red, the right half green; the upper 32 rows with blue, the lower without.
std::vector<uint32_t> Strip() {
  std::vector<uint32_t> texels(4096 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 4096; ++x)
      texels[y * 4096 + x] = 0xFF000000u | (x < 2048 ? 0xFF0000u : 0x00FF00u) | (y < 32 ? 0xFFu : 0u);
  return texels;
}

class MagicCircleTest : public StageSceneWorld {
 protected:
  void SetUp() override {
    StageSceneWorld::SetUp();
    AddPixels(stg::kMagicCircleImage, 4096, 64, Strip());
  }
  void TearDown() override {
    StageSceneWorld::TearDown();
    manager_->DeleteTexture(stg::kMagicCircleImage);
  }
  CMagicCircle* Circle(int32_t duration) {
    auto circle = std::make_unique<CMagicCircle>();
    circle->SetDuration(duration);
    return Add(std::move(circle));
  }
  void Work(int frames) {
    for (int i = 0; i < frames; ++i) Effects().WorkLayer(3);
  }
  // Works the frames with the time left held (a timer that does not run).
  void WorkHeld(CMagicCircle* circle, int32_t remaining, int frames) {
    for (int i = 0; i < frames; ++i) {
      circle->remaining = remaining;
      Effects().WorkLayer(3);
    }
  }
};

TEST_F(MagicCircleTest, FollowsTheBossWithARadiusThatShowsTheTimeLeft) {
  ProbeBoss* boss = AddBoss(224.0f, 120.0f);
  ASSERT_NE(boss, nullptr);
  CMagicCircle* circle = Circle(1800);
  EXPECT_EQ(Sounds(13), 1);
  for (const SheetRow& row : circle->GetRows()) {
    EXPECT_EQ(row.left[0], 224.0f);
    EXPECT_EQ(row.right[1], 120.0f);
  }
  Work(900);
  EXPECT_EQ(circle->remaining, 900);
  // Each cell's points are placed from the radii before the frame's change, at its angle.
  const float rotation = circle->rotation;
  const std::vector<CMagicCircle::Radii> before = circle->GetRadii();
  boss->x = 100.0f;
  boss->y = 300.0f;
  Work(1);
  EXPECT_FLOAT_EQ(circle->radiusFactor, 0.5f);
  EXPECT_EQ(circle->centreX, 100.0f);
  EXPECT_EQ(circle->centreY, 300.0f);
  for (int i = 0; i < CMagicCircle::kCellCount; ++i) {
    const float a = (rotation + kCellStep * static_cast<float>(i)) * platform::kDegreeToRadian;
    const SheetRow& row = circle->GetRows()[i];
    EXPECT_NEAR(row.left[0], 100.0f + before[i].inner * std::cos(a), 1e-3) << i;
    EXPECT_NEAR(row.left[1], 300.0f + before[i].inner * std::sin(a), 1e-3) << i;
    EXPECT_NEAR(row.right[0], 100.0f + before[i].outer * std::cos(a), 1e-3) << i;
    EXPECT_NEAR(row.right[1], 300.0f + before[i].outer * std::sin(a), 1e-3) << i;
  }
  // Half the time left: the inner radius settles on 153.6.
  WorkHeld(circle, 900, 800);
  for (const CMagicCircle::Radii& r : circle->GetRadii()) EXPECT_NEAR(r.inner, 153.6f, 0.01f);
}

TEST_F(MagicCircleTest, BecomesABandAfter45FramesNarrowerOutsideASpellCardsBonus) {
  ASSERT_NE(AddBoss(224.0f, 240.0f), nullptr);
  struct Case {
    int32_t bonusFlag;
    float width;
  };
  for (const Case c : {Case{1, 307.2f * 0.08f}, Case{0, 307.2f * 0.04f}}) {
    scene_->spellCardBonusFlag = c.bonusFlag;
    CMagicCircle* circle = Circle(1800);
    WorkHeld(circle, 900, 46);
    for (const CMagicCircle::Radii& r : circle->GetRadii()) EXPECT_EQ(r.outer, 0.0f) << "a disc first";
    WorkHeld(circle, 900, 1);
    for (const CMagicCircle::Radii& r : circle->GetRadii()) EXPECT_GT(r.outer, 0.0f);
    WorkHeld(circle, 900, 900);
    for (const CMagicCircle::Radii& r : circle->GetRadii()) EXPECT_NEAR(r.inner - r.outer, c.width, 0.01f);
    circle->Remove();
    EXPECT_FALSE(Alive(circle));
  }
}

TEST_F(MagicCircleTest, ADurationOfZeroOrLessShowsNoTimeLeftWithoutDividingByZero) {
  ASSERT_NE(AddBoss(224.0f, 240.0f), nullptr);
  for (int32_t duration : {0, -60, std::numeric_limits<int32_t>::min()}) {
    CMagicCircle* circle = Circle(duration);
    Work(100);
    EXPECT_EQ(circle->radiusFactor, 0.0f) << duration;
    for (const CMagicCircle::Radii& r : circle->GetRadii()) {
      EXPECT_EQ(r.inner, 0.0f) << duration;
      EXPECT_EQ(r.outer, 0.0f) << duration;
    }
    for (const SheetRow& row : circle->GetRows()) EXPECT_TRUE(std::isfinite(row.left[0]) && std::isfinite(row.right[1]));
    circle->Remove();
  }
}

TEST_F(MagicCircleTest, FreezesWhileHiddenOrWhileTheBombsCutInHoldsTheGame) {
  ASSERT_NE(AddBoss(224.0f, 240.0f), nullptr);
  struct Case {
    const char* name;
    int32_t visible;
    bool bomb;           // a bomb under 65538
    int32_t hold;        // its cut-in hold flag
    bool otherUnderBomb;  // an effect of another class under 65538
    bool works;
    size_t draws;
  };
  const Case cases[] = {
      {"visible", 1, false, 0, false, true, 1},
      {"hidden", 0, false, 0, false, false, 0},
      {"held", 1, true, 1, false, false, 1},
      {"bomb without hold", 1, true, 0, false, true, 1},
      {"not a bomb under 65538", 1, false, 0, true, true, 1},
  };
  for (const Case& c : cases) {
    ProbeBomb* bomb = c.bomb ? Add(std::make_unique<ProbeBomb>(), CSTGTaskEffect::kBombId) : nullptr;
    if (bomb != nullptr) bomb->cutInHold = c.hold;
    if (c.otherUnderBomb) Add(std::make_unique<effecttest::ProbeEffect>("other", &log_), CSTGTaskEffect::kBombId);
    CMagicCircle* circle = Circle(1800);
    circle->SetVisible(c.visible);
    Work(10);
    EXPECT_EQ(circle->frameCounter, c.works ? 10 : 0) << c.name;
    EXPECT_EQ(circle->remaining, c.works ? 1790 : 1800) << c.name;
    EXPECT_EQ(circle->GetRadii()[0].inner > 0.0f, c.works) << c.name;
    std::vector<platform::DrawRecord> draws = Draw();
    size_t strips = 0;
    for (const platform::DrawRecord& d : draws) strips += d.type == platform::D3DPT_TRIANGLESTRIP ? 1 : 0;
    EXPECT_EQ(strips, c.draws) << c.name;
    if (!draws.empty()) {
      EXPECT_EQ(draws.back().primitiveCount, 126u) << c.name;
    }
    Effects().DeleteAll();
  }
}

// The player bombs while the circle runs: the bomb's cut-in holds the game for its first 48 frames,
// setting the bomb's hold flag after the circle's work of the first frame and clearing it after the
// circle's work at frame 48, so the circle misses 48 frames.
TEST_F(MagicCircleTest, StandsStillWhileARealCutInHoldsTheGame) {
  ASSERT_NE(AddBoss(224.0f, 240.0f), nullptr);
  CMagicCircle* circle = Circle(1800);
  Work(10);
  Add(std::make_unique<ProbeBomb>(), CSTGTaskEffect::kBombId);
  Add(std::make_unique<CSTGPlayerCutIn01>("Spell", "img\\no picture.png"), CSTGTaskEffect::kPlayerCutInId);
  Work(60);
  EXPECT_EQ(circle->frameCounter, 10 + 60 - 48);
  EXPECT_EQ(circle->remaining, 1800 - (10 + 60 - 48));
}

TEST_F(MagicCircleTest, EndsWithoutABoss) {
  CMagicCircle* circle = Circle(1800);
  Work(1);
  EXPECT_FALSE(Alive(circle));
  ProbeBoss* boss = AddBoss(224.0f, 240.0f);
  circle = Circle(1800);
  Work(5);
  ASSERT_TRUE(Alive(circle));
  enemies_->DeleteEnemy(boss);
  Work(1);
  EXPECT_FALSE(Alive(circle));
}

TEST_F(MagicCircleTest, ReleasedItFliesToThePlayerWaitingWhileThereIsNone) {
  ASSERT_NE(AddBoss(224.0f, 120.0f), nullptr);
  CMagicCircle* circle = Circle(1800);
  Work(100);
  circle->Release(224, 120);
  for (const SheetRow& row : circle->GetRows()) EXPECT_EQ(row.left[0], 224.0f);
  EXPECT_EQ(circle->frameCounter, 0);
  EXPECT_EQ(circle->radiusFactor, 1.0f);
  // No player: nothing moves, the frames do not count.
  RemovePlayer();
  Work(5);
  EXPECT_EQ(circle->frameCounter, 0);
  EXPECT_EQ(circle->centreX, 224.0f);
  player_ = AddPlayer();  // at (200, 400)
  Work(46);               // n = 0 .. 45: opening towards 307.2 and 282.6 while closing in
  EXPECT_EQ(circle->frameCounter, 46);
  EXPECT_NEAR(circle->centreX, 200.0f + 24.0f * std::pow(15.0f / 16.0f, 46.0f), 1e-3);
  EXPECT_NEAR(circle->centreY, 400.0f - 280.0f * std::pow(15.0f / 16.0f, 46.0f), 1e-2);
  for (const CMagicCircle::Radii& r : circle->GetRadii()) {
    EXPECT_GT(r.inner, 300.0f);
    EXPECT_GT(r.outer, 275.0f);
  }
  const float intensity = circle->intensity;
  Work(1);  // n = 46: on the player, each cell a 60th smaller than the last
  EXPECT_EQ(circle->centreX, 200.0f);
  EXPECT_EQ(circle->centreY, 400.0f);
  EXPECT_NEAR(circle->radiusFactor, 1.0f - 64.0f / 60.0f, 1e-4);
  EXPECT_NEAR(circle->intensity, intensity - 1.0f / 45.0f, 1e-6);
  Work(106 - 47);
  ASSERT_TRUE(Alive(circle)) << "106 frames of flight";
  EXPECT_EQ(circle->intensity, 0.0f);
  Work(1);
  EXPECT_FALSE(Alive(circle));
}

TEST_F(MagicCircleTest, DrawsAdditivelyInBlueOrInRedForTheLastSpell) {
  ProbeBoss* boss = AddBoss(224.0f, 240.0f);
  CMagicCircle* circle = Circle(1800);
  circle->intensity = 0.5f;
  for (bool lastSpell : {false, true}) {
    boss->lastSpell = lastSpell;
    std::vector<platform::DrawRecord> draws = Draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].srcBlend, platform::D3DBLEND_ONE);
    EXPECT_EQ(draws[0].destBlend, platform::D3DBLEND_ONE);
    std::vector<platform::ScreenVertex> v = draws[0].ScreenVertices();
    ASSERT_EQ(v.size(), 128u);
    const uint32_t want = lastSpell ? 0xFF7F6060u : 0xFF60607Fu;
    for (const platform::ScreenVertex& p : v) EXPECT_EQ(p.diffuse, want) << lastSpell;
    EXPECT_EQ(v[0].specular & 0xFFFFFFu, 0xFFFFFFu);
  }
}

// Drawn for real round a boss in the middle of the field: every cell's band shows the strip's
// column for its angle (red in the first half turn, green in the second), with the strip's upper
// rows towards the centre.
TEST_F(MagicCircleTest, TheStripGoesOnceRoundTheRingWithItsTopInside) {
  ASSERT_NE(AddBoss(224.0f, 240.0f), nullptr);
  scene_->spellCardBonusFlag = 1;  // a band 24.6 pixels wide
  CMagicCircle* circle = Circle(1800);
  WorkHeld(circle, 600, 1200);  // a third of the time left: inner 102.4, outer 77.8
  graphics_->SetTextureFilter(5);
  device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  RenderFrame();
  const std::vector<SheetRow>& rows = circle->GetRows();
  int checked = 0;
  for (int i = 1; i + 2 < CMagicCircle::kCellCount; ++i) {
    if (i >= 30 && i <= 33) continue;  // where the strip turns from red to green
    // Between the points of cells i and i + 1, a quarter and three quarters across the band.
    const auto at = [&](float t) {
      const float x = ((rows[i].left[0] + rows[i + 1].left[0]) * (1 - t) + (rows[i].right[0] + rows[i + 1].right[0]) * t) / 2;
      const float y = ((rows[i].left[1] + rows[i + 1].left[1]) * (1 - t) + (rows[i].right[1] + rows[i + 1].right[1]) * t) / 2;
      return Pixel(static_cast<int>(x), static_cast<int>(y));
    };
    const uint32_t inside = at(0.25f), outside = at(0.75f);
    const bool firstHalf = i < 32;
    for (uint32_t p : {inside, outside}) {
      const uint32_t red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF;
      EXPECT_EQ(red > 150, firstHalf) << "cell " << i << std::hex << " " << p;
      EXPECT_EQ(green > 150, !firstHalf) << "cell " << i << std::hex << " " << p;
    }
    EXPECT_GT(inside & 0xFF, 150u) << "cell " << i << ": the strip's upper rows lie inside";
    EXPECT_LT(outside & 0xFF, 40u) << "cell " << i;
    ++checked;
  }
  EXPECT_EQ(checked, 57);
}

}  // namespace
}  // namespace effecttest
