/*
 * Runs the boss's death countdown frame by frame and checks which step each value gives, then
 * checks the bursts that such steps add. BossDeathStepAt depends on the countdown passed in, so
 * the timeline needs no stage or manager. AddBossDeathBurst needs an effect manager and takes its
 * numbers from the game generator, which a reference generator follows draw by draw.
 */
#include <gtest/gtest.h>

#include <set>

#include "framework/app/mersenne_twister.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/explosions.h"
#include "stg/enemy/boss_death_sequence.h"
#include "tests/enemy/enemy_world.h"

namespace enemytest {
namespace {

// The default countdown of 95 from the first death frame on.
TEST(BossDeathSequenceTest, TheDefaultTimelineEndsOnThe120thFrame) {
  // Multiples of 6 from 90 down to 6 give 15 large bursts; the even values from -2 to -24 give 12
  // small ones, 27 together.
  const std::set<int32_t> large = {90, 84, 78, 72, 66, 60, 54, 48, 42, 36, 30, 24, 18, 12, 6};
  const std::set<int32_t> small = {-2, -4, -6, -8, -10, -12, -14, -16, -18, -20, -22, -24};
  int32_t countdown = 95;
  int32_t frame = 0;
  int32_t bursts = 0;
  while (true) {
    ++frame;
    // The countdown drops before the step is read, so frame n sees 95 - n: the first frame sees
    // 94, frame 95 sees 0 and frame 120 sees -25, the end.
    --countdown;
    const BossDeathStep step = BossDeathStepAt(countdown);
    if (step == BossDeathStep::kEnd) break;
    if (large.count(countdown)) EXPECT_EQ(step, BossDeathStep::kLargeBurst) << countdown;
    else if (small.count(countdown)) EXPECT_EQ(step, BossDeathStep::kSmallBurst) << countdown;
    else if (countdown == 0) EXPECT_EQ(step, BossDeathStep::kCaptureCheck);
    else EXPECT_EQ(step, BossDeathStep::kNone) << countdown;
    if (step == BossDeathStep::kLargeBurst || step == BossDeathStep::kSmallBurst) ++bursts;
    // Stops the loop should the end step never come.
    ASSERT_LT(frame, 200);
  }
  EXPECT_EQ(frame, 120);
  EXPECT_EQ(countdown, -25);
  EXPECT_EQ(bursts, 27);
  // A plural successor: the countdown set to -25 ends the sequence on the next frame.
  EXPECT_EQ(BossDeathStepAt(-26), BossDeathStep::kEnd);
  EXPECT_EQ(BossDeathStepAt(-1), BossDeathStep::kNone);
}

class BossDeathBurstTest : public EnemyWorld {};

// The jitter a then b, then the burst's own three angles, all from the game generator.
TEST_F(BossDeathBurstTest, BurstsJitterAroundTheBoss) {
  // Runs before the reference is made; had it drawn a number, the comparisons below would be off
  // by one.
  AddBossDeathBurst(100, 50, BossDeathStep::kLargeBurst);  // no effect manager: nothing, no draw
  CSTGTaskEffect effects;
  CMersenneTwister reference(1234);
  struct Case {
    BossDeathStep step;
    double jitter;
    float growth;
  };
  for (const Case& c : {Case{BossDeathStep::kLargeBurst, 32, 0.3f}, Case{BossDeathStep::kSmallBurst, 16, 0.6f}}) {
    const float a = static_cast<float>(reference.GetReal(-c.jitter, c.jitter));
    const float b = static_cast<float>(reference.GetReal(-c.jitter, c.jitter));
    float angles[3];
    for (float& angle : angles) angle = static_cast<float>(reference.GetReal(0, 360));
    AddBossDeathBurst(100, 50, c.step);
    const CSTGExplosion004* burst = nullptr;
    // Each visit overwrites the pointer, so it ends on the last effect visited. In the second pass
    // that must be the new small burst, as the growth check shows.
    effects.ForEachEffect([&](const CSTGEffectBase& e) { burst = dynamic_cast<const CSTGExplosion004*>(&e); });
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->x, 100 + a);
    EXPECT_EQ(burst->y, 50 + b);
    EXPECT_EQ(burst->fadeStep, 8.0f);
    EXPECT_EQ(burst->growthStep, c.growth);
    EXPECT_EQ(burst->lifetime, 30);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(burst->angles[i], angles[i]);
    EXPECT_GE(burst->GetEffectId(), 0xA0001);
  }
  EXPECT_EQ(effects.GetEffectCount(), 2u);
  AddBossDeathBurst(100, 50, BossDeathStep::kCaptureCheck);  // no burst for other steps
  EXPECT_EQ(effects.GetEffectCount(), 2u);
  // Two bursts at five numbers each, two for the jitter and three for the angles, make ten draws
  // on both sides.
  EXPECT_EQ(dir_->app().GetRandReal(0, 1), reference.GetReal(0, 1));
}

}  // namespace
}  // namespace enemytest
