/*
 * Maps a dying boss's countdown to the step due on that frame and creates the bursts. Both
 * functions keep no state, so the caller holds the countdown.
 */
#include "stg/enemy/boss_death_sequence.h"

#include <memory>

#include "stg/effect/effect_manager.h"
#include "stg/effect/explosions.h"
#include "stg/game_random.h"

BossDeathStep BossDeathStepAt(int32_t countdown) {
  if (countdown > 0) return countdown % 6 == 0 ? BossDeathStep::kLargeBurst : BossDeathStep::kNone;
  if (countdown == 0) return BossDeathStep::kCaptureCheck;
  if (countdown < -24) return BossDeathStep::kEnd;
  // In C++ -3 % 2 is -1, so comparing with 0 picks out the even values below zero too.
  return countdown % 2 == 0 ? BossDeathStep::kSmallBurst : BossDeathStep::kNone;
}

void AddBossDeathBurst(float x, float y, float jitter, float growth) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  // Leaving before the draws also leaves the game generator untouched.
  if (effects == nullptr) return;
  // Separate statements fix the order of the two draws; as arguments of one call their order would
  // be unspecified.
  const float a = static_cast<float>(stg::RandReal(-jitter, jitter));
  const float b = static_cast<float>(stg::RandReal(-jitter, jitter));
  effects->AddEffect(std::make_unique<CSTGExplosion004>(x + a, y + b, 8.0f, growth, 30), 0);
}

void AddBossDeathBurst(float x, float y, BossDeathStep step) {
  if (step == BossDeathStep::kLargeBurst) AddBossDeathBurst(x, y, 32.0f, 0.3f);
  else if (step == BossDeathStep::kSmallBurst) AddBossDeathBurst(x, y, 16.0f, 0.6f);
}
