// The charge-ups: their streams, bursts and lifetimes by duration, the frames they wait while the
// enemies are held, the numbers they draw, and their particles following the enemy by reference,
// also after it is gone.
#include "stg/effect/concentration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/app/mersenne_twister.h"
#include "platform/gl/d3dx_math.h"
#include "stg/enemy/enemy_manager.h"
#include "tests/effect/stage_effects_world.h"

namespace effecttest {
namespace {

// Checks the two enemy charge-ups against a live enemy manager holding one enemy at (200, 150). An
// effect is built with a reference to that enemy, a duration and a colour; its works spawn and
// step particles, and drawing places them around the enemy's position. The tests advance whole
// frames and compare particle counts, random numbers and sprites with values worked out
// independently. Effects hold references issued by the enemy manager, so teardown deletes them
// before it.
class ConcentrationTest : public StageEffectsWorld {
 protected:
  void SetUp() override {
    StageEffectsWorld::SetUp();
    enemies_ = std::make_unique<CSTGTaskEnemy>();
    auto enemy = std::make_unique<CSTGEnemyBase>();
    // The manager takes the enemy over, so a plain pointer is kept for moving and deleting it
    // later.
    enemy_ = enemy.get();
    enemy_->x = 200.0f;
    enemy_->y = 150.0f;
    ASSERT_EQ(enemies_->AddEnemy(std::move(enemy)), 1);
  }
  void TearDown() override {
    // The effects must go while the enemy manager that issued their references still exists.
    Effects().DeleteAll();
    enemies_.reset();
    StageEffectsWorld::TearDown();
  }
  template <class Concentration>
  Concentration* Add(int32_t duration, uint32_t colour = 0xFFFFFFFF) {
    auto c = std::make_unique<Concentration>(enemies_->RefOf(enemy_), duration, colour);
    Concentration* raw = c.get();
    Effects().AddEffect(std::move(c), 0);
    return raw;
  }
  bool Alive(const CSTGEffectBase* effect) {
    bool found = false;
    // Compares addresses without reading through the pointer, so it can be asked about an effect
    // that has already been deleted.
    Effects().ForEachEffect([&](const CSTGEffectBase& e) { found |= &e == effect; });
    return found;
  }
  // Works until the effect is gone; the works it took.
  int32_t WorksUntilGone(const CSTGEffectBase* effect, const std::function<void(int32_t n)>& afterWork = {}) {
    // afterWork gets the 0-based work number, and only for works the effect survives; the returned
    // count includes the work that ended it. An effect that survives works 0 to 99 and goes in
    // work 100 returns 101.
    for (int32_t n = 0; n < 2000; ++n) {
      WorkFrame();
      if (!Alive(effect)) return n + 1;
      if (afterWork) afterWork(n);
    }
    // Still there after 2000 works, which the INT32_MAX case expects.
    return -1;
  }

  std::unique_ptr<CSTGTaskEnemy> enemies_;
  CSTGEnemyBase* enemy_ = nullptr;
};

TEST_F(ConcentrationTest, StreamBurstAndEndFollowTheDuration) {
  struct Case {
    const char* name;
    std::function<CSTGEnemyConcentrationBase*()> make;
    int32_t works;                                   // worked frames, the last one ending it
    std::vector<std::pair<int32_t, size_t>> counts;  // particles after work n
  };
  // A particle takes its first step in the work that spawns it, so a streak of frame k is gone
  // after work k + 29. For 01 of 100, after work 70 the streaks of frames 42 to 69 remain, 28 of
  // them, and the burst's two make 30. For 02 of 30, after work 60 the particles of frames 18, 21,
  // 24 and 27 remain, and two more from the burst make 6.
  const Case cases[] = {
      // One streak a frame from frame 1 to 69, each gone at its 30th step; the burst at 70.
      {"01 of 100",
       [&] { return Add<CSTGEnemyConcentration01>(100); },
       101,
       {{0, 0}, {1, 1}, {29, 29}, {30, 29}, {69, 29}, {70, 30}, {97, 3}, {98, 2}, {99, 0}}},
      // No stream; the burst at its first frame.
      {"01 of 30", [&] { return Add<CSTGEnemyConcentration01>(30); }, 31, {{0, 2}, {28, 2}, {29, 0}}},
      // Nothing shown at all; gone at frame 10.
      {"01 of 10", [&] { return Add<CSTGEnemyConcentration01>(10); }, 11, {{0, 0}, {5, 0}, {9, 0}}},
      // An end frame already passed: gone at its first frame.
      {"01 of -5", [&] { return Add<CSTGEnemyConcentration01>(-5); }, 1, {}},
      // A particle every third frame below 30, each gone at its 46th step; the burst at 60; the end at 90.
      {"02 of 30",
       [&] { return Add<CSTGEnemyConcentration02>(30); },
       91,
       {{2, 0}, {3, 1}, {27, 9}, {47, 9}, {48, 8}, {60, 6}, {72, 2}, {88, 2}, {89, 0}}},
      {"02 of -61", [&] { return Add<CSTGEnemyConcentration02>(-61); }, 1, {}},
      {"02 of INT32_MIN", [&] { return Add<CSTGEnemyConcentration02>(INT32_MIN); }, 1, {}},
      {"01 of INT32_MAX", [&] { return Add<CSTGEnemyConcentration01>(INT32_MAX); }, -1, {{0, 0}, {1, 1}, {40, 29}}},
  };
  for (const Case& c : cases) {
    CSTGEnemyConcentrationBase* effect = c.make();
    // Walks the expected counts in step with the works, so each list must be in ascending order of
    // work; the check after the loop shows that no entry was passed over.
    size_t next = 0;
    const int32_t works = WorksUntilGone(effect, [&](int32_t n) {
      if (next < c.counts.size() && c.counts[next].first == n) {
        EXPECT_EQ(effect->GetParticles().size(), c.counts[next].second) << c.name << " after work " << n;
        ++next;
      }
    });
    EXPECT_EQ(works, c.works) << c.name;
    EXPECT_EQ(next, c.counts.size()) << c.name;
    // The INT32_MAX effect is still alive here and would otherwise be worked along with later
    // cases.
    Effects().DeleteAll();
  }
}

TEST_F(ConcentrationTest, WaitsWhileTheEnemiesAreHeld) {
  AddTask(1007);
  auto* effect = Add<CSTGEnemyConcentration01>(100);
  for (int32_t n = 0; n < 10; ++n) WorkFrame();
  const size_t particles = effect->GetParticles().size();
  const float radius = effect->GetParticles().back().radius;
  // Disabling counts, so two calls need two enables before the enemies, and with them the
  // charge-up, move again.
  tasks_.SetWorkEnable(1007, 0);
  tasks_.SetWorkEnable(1007, 0);
  for (int32_t n = 0; n < 5; ++n) WorkFrame();
  tasks_.SetWorkEnable(1007, 1);  // still held: counter 0
  WorkFrame();
  EXPECT_EQ(effect->frameCounter, 10);
  EXPECT_EQ(effect->GetParticles().size(), particles);
  EXPECT_EQ(effect->GetParticles().back().radius, radius);
  tasks_.SetWorkEnable(1007, 1);
  // Ten of the 101 works were done before the hold, so 91 remain; the six held frames cost
  // nothing.
  EXPECT_EQ(WorksUntilGone(effect), 91);
}

TEST_F(ConcentrationTest, DrawsItsNumbersInOrderWhenItSpawns) {
  auto* first = Add<CSTGEnemyConcentration01>(100);
  auto* second = Add<CSTGEnemyConcentration02>(100);
  // Same seed as the play's generator: every number an effect takes must be taken here too, in the
  // same order and with the same range, or all later comparisons drift.
  CMersenneTwister reference(kSeed);
  // The half turn wraps only above 360: 200 becomes 20, while 180 stays 360.
  auto opposite = [](double theta) {
    const float a = float(theta) + 180.0f;
    return a > 360.0f ? a - 360.0f : a;
  };
  WorkFrame();  // frame 0: neither spawns
  Draw();
  // An unchanged index shows that neither frame 0 nor the drawing took a number.
  EXPECT_EQ(dir_->app().GetRandGenerator().GetIndex(), CMersenneTwister(kSeed).GetIndex());
  WorkFrame();  // frame 1: the first spawns (theta, scale)
  const ConcentrationParticle& a = first->GetParticles().back();
  EXPECT_FLOAT_EQ(a.positionAngle, opposite(reference.GetReal(0, 360)));
  EXPECT_FLOAT_EQ(a.angle3, a.positionAngle);
  EXPECT_FLOAT_EQ(a.scale, float(reference.GetReal(4, 6)) - 0.1f);
  // The particle has already stepped once: 200 spread over 30 steps is 20/3 a step.
  EXPECT_FLOAT_EQ(a.radius, 200.0f - 20.0f / 3.0f);
  WorkFrame();
  // Frame 2 spawns another streak; its two numbers are taken and dropped to keep the reference
  // level.
  reference.GetReal(0, 360);
  reference.GetReal(4, 6);
  WorkFrame();  // frame 3: the first spawns, then the second (theta, radius, spin, scale)
  reference.GetReal(0, 360);
  reference.GetReal(4, 6);
  ASSERT_EQ(second->GetParticles().size(), 1u);
  const ConcentrationParticle& b = second->GetParticles().back();
  const float theta = opposite(reference.GetReal(0, 360));
  const float r = 200.0f + float(reference.GetReal(-50, 50));
  const float spin = float(reference.GetReal(-6, 6));
  const float scale = float(reference.GetReal(1, 2));
  EXPECT_FLOAT_EQ(b.positionAngle, theta);
  // One of 45 equal steps inward; the scale below likewise loses two thirds of itself over those
  // 45 steps.
  EXPECT_FLOAT_EQ(b.radius, r - r / 45.0f);
  EXPECT_FLOAT_EQ(b.angle3, theta + spin);
  EXPECT_FLOAT_EQ(b.scale, scale + scale * (-1.0f / 45.0f) * 2.0f / 3.0f);
  for (int32_t n = 0; n < 10; ++n) Draw();
  // Equal next numbers prove that the ten draws took none and that the spawns took exactly those
  // counted above.
  EXPECT_EQ(dir_->app().GetRandReal(0, 1), reference.GetReal(0, 1));
}

TEST_F(ConcentrationTest, ParticlesFollowTheEnemyAndItsLastPlaceOnceGone) {
  auto* effect = Add<CSTGEnemyConcentration02>(60, 0xFF402010);
  for (int32_t n = 0; n < 4; ++n) WorkFrame();
  ASSERT_EQ(effect->GetParticles().size(), 1u);
  // Copied, and no work runs until the three drawing checks are done, so only the enemy's position
  // changes between them.
  const ConcentrationParticle p = effect->GetParticles()[0];
  const float radians = p.positionAngle * platform::kDegreeToRadian;
  auto expectDrawnAround = [&](float ox, float oy, const std::string& where) {
    const std::vector<DrawRecord> draws = Draw();
    ASSERT_EQ(draws.size(), 1u) << where;
    // The particle's alpha dims red, green and blue, while the alpha byte stays 255.
    const uint32_t colour =
        platform::D3DCOLOR_ARGB(255, int32_t(0x40 * p.alpha), int32_t(0x20 * p.alpha), int32_t(0x10 * p.alpha));
    effecttest::ExpectSprite(draws[0], *effectSheet_,
                             Sprite{{1, 128, 128, 255},
                                    ox + std::cos(radians) * p.radius,
                                    oy + std::sin(radians) * p.radius,
                                    0.5f,
                                    p.scale,
                                    0,
                                    0,
                                    p.angle3 + 90.0f,
                                    colour},
                             where);
  };
  expectDrawnAround(200.0f, 150.0f, "on the enemy");
  // No work follows the move, so the new position has to be picked up by the drawing itself.
  enemy_->x = 260.0f;
  enemy_->y = 100.0f;
  expectDrawnAround(260.0f, 100.0f, "the enemy moved");
  enemies_->DeleteEnemy(enemy_);
  enemy_ = nullptr;
  expectDrawnAround(260.0f, 100.0f, "the enemy gone");
  const int32_t works = WorksUntilGone(effect, [&](int32_t) { Draw(); });
  // Duration 60 ends at frame 60 + 60 = 120, the 121st work, and four were already done.
  EXPECT_EQ(works, 121 - 4);
}

TEST_F(ConcentrationTest, DrawsInTheEffectLayerOfItsMakingAndEndsWithTheBoss) {
  Effects().SetEffectLayer(5);
  auto* first = Add<CSTGEnemyConcentration01>(1000);
  Effects().SetEffectLayer(2);
  auto* second = Add<CSTGEnemyConcentration02>(1000);
  // Changing the layer again must not move the two effects already made.
  Effects().SetEffectLayer(3);
  EXPECT_EQ(first->GetRenderLayer(), 5);
  EXPECT_EQ(second->GetRenderLayer(), 2);
  EXPECT_EQ(first->GetWorkLayer(), 3);
  Effects().AddEffect(std::make_unique<effecttest::ProbeEffect>("other", &log_), 0);
  // Neither charge-up has been worked, yet both go: they carry the finish flag from the start, and
  // the probe does not.
  Effects().DeleteFinished();
  EXPECT_EQ(Effects().GetEffectCount(), 1u);
}

}  // namespace
}  // namespace effecttest
