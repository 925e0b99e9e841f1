/*
 * Computes spell-card bonuses from plain inputs, without touching the boss. Both generations scale
 * the score by the time left and cut the result to an integer.
 */
#include "stg/enemy/spell_card_bonus.h"

#include "framework/math/int_truncate.h"
#include "stg/enemy/enemy_base.h"

int32_t SecondGenerationSpellBonus(const SpellCardBonusInputs& in) {
  if (in.score <= 0 || in.missesInSpell != 0 || in.bombsInSpell != 0) return 0;
  float f = 1.0f;
  // The start timer decides here whether the card is timed. With 900 of 1800 frames left, score
  // 1000 and rate factor 1, the bonus is 3 x 1000 x 0.5 = 1500.
  if (!in.durable && in.initialTimer < CSTGEnemyBase::kNoTimer)
    f = in.initialTimer > 0 ? static_cast<float>(in.timer) / static_cast<float>(in.initialTimer) : 0.0f;
  return TruncateToInt32((static_cast<double>(in.rateFactor) + 2.0) * in.score * f);
}

float FirstGenerationTimeShare(int32_t timer, int32_t initialTimer, bool durable) {
  if (durable) return 1.0f;
  return initialTimer > 0 ? static_cast<float>(timer) / static_cast<float>(initialTimer) : 0.0f;
}

int32_t FirstGenerationSpellBonus(const SpellCardBonusInputs& in, bool rateSystem) {
  if (in.score <= 0) return 0;
  // Here the current timer decides, and misses and bombs play no part.
  const float f = in.timer >= CSTGEnemyBase::kNoTimer ? 1.0f
                                                       : FirstGenerationTimeShare(in.timer, in.initialTimer, in.durable);
  if (rateSystem) return TruncateToInt32((static_cast<double>(in.rateFactor) + 2.0) * in.score * f);
  return TruncateToInt32(static_cast<double>(in.score) * f);
}
