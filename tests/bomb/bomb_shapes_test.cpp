// The damage shapes the rings and beams register themselves, what they do to enemies and enemy
// bullets through the real hit pass, a stage without a player, and the player's cut-in held and
// ended with the bomb.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "framework/task/task_ids.h"
#include "platform/gl/d3dx_math.h"
#include "stg/bomb/bomb_1a.h"
#include "stg/bomb/bomb_1b.h"
#include "stg/bomb/bomb_2a.h"
#include "stg/bomb/bomb_2b.h"
#include "stg/effect/player_cut_in.h"
#include "stg/player/find_player.h"
#include "tests/bomb/bomb_world.h"

namespace bombtest {
namespace {

class BombShapesTest : public BombWorld {
 protected:
  // Works the effects of layer 3 for frames 0 .. last; `atFrame` sees each frame's records.
  void RunFrames(int32_t last, const std::function<void(int32_t)>& atFrame = {}) {
    for (int32_t frame = 0; frame <= last; ++frame) {
      effects_->WorkLayer(3);
      if (atFrame) atFrame(frame);
      effects_->WorkLayer(7);
      hit_->ClearRecords();
    }
  }
  std::vector<CSTGHitRecord> BombShapes() const {
    std::vector<CSTGHitRecord> shapes;
    for (size_t i = 0; i < hit_->GetDamageCount(); ++i)
      if (hit_->GetDamage(i).ownerId == CSTGTaskEffect::kBombId) shapes.push_back(hit_->GetDamage(i));
    return shapes;
  }
};

TEST_F(BombShapesTest, TheRingsGrowUntilFrame167AndFadeFrom181) {
  auto* bomb = static_cast<CSTGBomb1B1*>(AddBomb(std::make_unique<CSTGBomb1B1>(200.0f, 300.0f)));
  struct Expect {
    float scale[3];
    int32_t brightness[3];
  };
  // Scales after frames 49 ... 167 of growth (119 steps), brightness after the fade's steps.
  std::map<int32_t, Expect> checks;
  auto grown = [](float start, float step, int32_t steps) {
    float s = start;
    for (int32_t i = 0; i < steps; ++i) s += step;
    return s;
  };
  const float starts[3] = {1.5f, 0.0f, 2.0f}, steps[3] = {-0.005f, 0.01f, -0.01f};
  auto at = [&](int32_t growthSteps, int32_t fadeSteps) {
    Expect e{};
    const int32_t bright[3] = {128, 64, 64};
    for (int i = 0; i < 3; ++i) {
      e.scale[i] = grown(starts[i], steps[i], growthSteps);
      e.brightness[i] = std::max(bright[i] - 2 * fadeSteps, 0);
    }
    return e;
  };
  checks[49] = at(1, 0);
  checks[167] = at(119, 0);
  checks[168] = at(119, 0);
  checks[181] = at(119, 1);
  checks[240] = at(119, 60);
  RunFrames(240, [&](int32_t frame) {
    const std::vector<CSTGHitRecord> shapes = BombShapes();
    EXPECT_EQ(shapes.size(), frame > 48 ? 3u : 0u) << frame;
    auto it = checks.find(frame);
    if (it == checks.end()) return;
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(bomb->rings[i].scale, it->second.scale[i]) << frame << " ring " << i;
      EXPECT_EQ(bomb->rings[i].brightness, it->second.brightness[i]) << frame << " ring " << i;
      ASSERT_EQ(shapes.size(), 3u);
      EXPECT_EQ(shapes[i].shape, CSTGHitRecord::kCircle);
      EXPECT_FLOAT_EQ(shapes[i].r, it->second.scale[i] * 128.0f) << frame << " ring " << i;
      EXPECT_FLOAT_EQ(shapes[i].x, 200.0f);
      EXPECT_FLOAT_EQ(shapes[i].y, 300.0f);
      EXPECT_DOUBLE_EQ(shapes[i].damage, 3.5);
      EXPECT_EQ(shapes[i].hitsEnemyBullets, 1);
    }
  });
  EXPECT_FLOAT_EQ(checks[49].scale[1] * 128.0f, 1.28f);  // the middle ring grows from nothing
}

// The beams start at the player and follow it; the fan fades to black over frames 300-360 and
// hurts until 359; the three spinning beams turn by c / 64 degrees a frame and register each line
// twice.
TEST_F(BombShapesTest, TheBeamsFollowThePlayerFadeAndHurtAlongTheirLines) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CSTGBombBase>()> make;
    float length, halfWidth;
    double damage;
    size_t linesPerBeam;
    int32_t lastHurt;
    int32_t fadeFrame;       // a frame in the fade
    float fadeFactor;        // the colour factor at that frame
  };
  const Case cases[] = {
      {"fan", [] { return std::make_unique<CSTGBomb2B1>(); }, 800, 128, 1.8, 1, 359, 330, 0.5f},
      {"spin", [] { return std::make_unique<CSTGBomb2B2>(); }, 600, 36, 3.0, 2, 348, 324, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player_->x = 100.0f;
    player_->y = 420.0f;
    auto* bomb = static_cast<CSTGBombBeamsBase*>(AddBomb(c.make()));
    EXPECT_FLOAT_EQ(bomb->x, 100.0f);
    const std::vector<CSTGBombBeamsBase::Beam> start = bomb->beams;
    std::vector<float> angles;
    for (const auto& b : start) angles.push_back(b.angle);
    int32_t lastHurt = -1;
    RunFrames(420, [&](int32_t frame) {
      if (!BombRuns()) return;
      player_->x += 1.0f;  // moves after the bomb's work: the bomb is where the player was
      if (frame > 48 && c.linesPerBeam == 2) {
        for (float& a : angles) {
          a -= static_cast<float>(frame) / 64.0f;
          if (a < 0.0f) a += 360.0f;
        }
      }
      const std::vector<CSTGHitRecord> shapes = BombShapes();
      if (shapes.empty()) return;
      lastHurt = frame;
      ASSERT_EQ(shapes.size(), start.size() * c.linesPerBeam) << frame;
      for (size_t i = 0; i < shapes.size(); ++i) {
        const CSTGHitRecord& s = shapes[i];
        const float a = angles[i / c.linesPerBeam] * platform::kDegreeToRadian;
        EXPECT_EQ(s.shape, CSTGHitRecord::kSegment);
        EXPECT_FLOAT_EQ(s.x1, bomb->x) << frame;
        EXPECT_FLOAT_EQ(s.x1, 100.0f + static_cast<float>(frame)) << frame;  // where the player was
        EXPECT_FLOAT_EQ(s.y1, 420.0f);
        EXPECT_NEAR(s.x2, s.x1 + std::cos(a) * c.length, 1e-3) << frame;
        EXPECT_NEAR(s.y2, s.y1 + std::sin(a) * c.length, 1e-3) << frame;
        EXPECT_FLOAT_EQ(s.halfWidth, c.halfWidth);
        EXPECT_DOUBLE_EQ(s.damage, c.damage);
        EXPECT_EQ(s.hitsEnemyBullets, 1);
      }
      if (frame == c.fadeFrame) {
        for (size_t i = 0; i < start.size(); ++i) {
          const uint32_t s = start[i].colour;
          const uint32_t want = platform::D3DCOLOR_ARGB(255, static_cast<uint32_t>(((s >> 16) & 0xFF) * c.fadeFactor),
                                                         static_cast<uint32_t>(((s >> 8) & 0xFF) * c.fadeFactor),
                                                         static_cast<uint32_t>((s & 0xFF) * c.fadeFactor));
          EXPECT_EQ(bomb->beams[i].colour, want) << i;
        }
      }
    });
    EXPECT_EQ(lastHurt, c.lastHurt);
    effects_->DeleteAll();
  }
}

// Through the hit pass: a spinning beam takes 6.0 a frame off an enemy on it (its line twice), and
// wears an enemy bullet on it down twice; 200 pixels straight above the player all seven beams of
// the fan reach (each within 128 of it), 1.8 each.
TEST_F(BombShapesTest, BeamsHurtEnemiesAndWearDownBulletsOnThem) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CSTGBombBase>()> make;
    double lifeLost;
    size_t bulletHits;
  };
  const Case cases[] = {
      {"fan", [] { return std::make_unique<CSTGBomb2B1>(); }, 7 * 1.8, 7},
      {"spin", [] { return std::make_unique<CSTGBomb2B2>(); }, 6.0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddBomb(c.make());
    RunFrames(48);
    auto* beams = static_cast<CSTGBombBeamsBase*>(effects_->FindById(CSTGTaskEffect::kBombId));
    // 200 pixels out: on the last spinning beam where it will be after this frame's turn, or
    // straight up in the fan.
    const float a = c.bulletHits == 2 ? beams->beams.back().angle - 49.0f / 64.0f : 270.0f;
    const float ex = player_->x + 200.0f * std::cos(a * platform::kDegreeToRadian);
    const float ey = player_->y + 200.0f * std::sin(a * platform::kDegreeToRadian);
    enemytest::ProbeEnemy* enemy = Enemy("e", ex, ey);
    hittest::ProbeBullet* bullet = Bullet(1, 20, ex, ey);
    Body(enemy, 4, 5);
    effects_->WorkLayer(3);
    hit_->Work();
    EXPECT_NEAR(enemy->life, 100.0 - c.lifeLost, 1e-9);
    EXPECT_EQ(bullet->damages.size(), c.bulletHits);
    effects_->WorkLayer(7);
    hit_->ClearRecords();
    effects_->DeleteAll();
    manager_->DeleteAllEnemy();
  }
}

// Without a player: no invincibility to give, no items pulled, the beams stay at (0, 0), and the
// spheres still fly from where the pointers say.
TEST_F(BombShapesTest, WithoutAPlayerNothingIsPulledAndTheBeamsStayPut) {
  float px = 150.0f, py = 350.0f;
  RemovePlayer();
  ASSERT_EQ(stg::FindPlayer(), nullptr);
  AddBomb(std::make_unique<CSTGBomb2B2>());
  int32_t collected = 0;
  RunFrames(100, [&](int32_t) { collected += item_->collecting; });
  EXPECT_EQ(collected, 0);
  const CSTGEffectBase* bomb = effects_->FindById(CSTGTaskEffect::kBombId);
  EXPECT_FLOAT_EQ(bomb->x, 0.0f);
  EXPECT_FLOAT_EQ(bomb->y, 0.0f);
  effects_->DeleteAll();

  AddBomb(std::make_unique<CSTGBomb1A2>(&px, &py));
  RunFrames(50);
  size_t spheres = 0;
  effects_->ForEachEffect([&](const CSTGEffectBase& e) {
    if (e.GetEffectId() == CSTGTaskEffect::kBombId) return;
    ++spheres;
    EXPECT_NEAR(e.y, 350.0f - 15.0f + 0.33333334f, 1e-3);  // its first move, upwards
  });
  EXPECT_EQ(spheres, 1u);
}

// The player's cut-in under 0x10000 holds the game and sets the bomb's hold flag; the bomb's end
// deletes the cut-in, which releases what it still holds.
TEST_F(BombShapesTest, TheBombsEndEndsThePlayersCutIn) {
  for (int32_t endFrame : {20, 48, 241}) {
    SCOPED_TRACE(endFrame);
    CSTGBombBase* bomb = AddBomb(std::make_unique<CSTGBomb1B1>(200.0f, 300.0f));
    effects_->AddEffect(std::make_unique<CSTGPlayerCutIn01>("title", "img\\missing.png"),
                        CSTGTaskEffect::kPlayerCutInId);
    EXPECT_LT(player_->GetWorkCounter(), 1);
    int32_t frame = 0;
    for (; frame < endFrame && BombRuns(); ++frame) {
      effects_->WorkLayer(3);
      if (frame < 47) EXPECT_EQ(bomb->cutInHold, 1) << frame;
      effects_->WorkLayer(7);
      hit_->ClearRecords();
    }
    if (BombRuns()) effects_->DeleteById(CSTGTaskEffect::kBombId);
    EXPECT_EQ(effects_->FindById(CSTGTaskEffect::kPlayerCutInId), nullptr);
    EXPECT_EQ(player_->GetWorkCounter(), 1);
    EXPECT_EQ(services_->tasks.GetTask(kStageBackgroundTaskId)->GetTaskParam(), 0);
  }
}

}  // namespace
}  // namespace bombtest
