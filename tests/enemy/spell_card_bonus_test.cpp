/*
 * Checks the spell-card bonus as a plain calculation, comparing the result for each set of inputs
 * with an exact whole number and needing no running enemy, scene or script.
 */
#include <gtest/gtest.h>

#include <limits>

#include "stg/enemy/enemy_base.h"
#include "stg/enemy/spell_card_bonus.h"

namespace enemytest {
namespace {

// At rate 1.0 the full bonus is three times the score, scaled by time left over starting time:
// 100000 with 900 of 1800 frames gives 150000, and 1 of 1800 gives 166.67, cut to 166. Durable
// spells and spells without a timer skip the scaling.
TEST(SpellCardBonusTest, TheBonusShrinksWithTheTimeLeft) {
  struct Case {
    const char* name;
    SpellCardBonusInputs in;
    int32_t bonus;
  };
  const int32_t none = CSTGEnemyBase::kNoTimer;
  const std::vector<Case> cases = {
      {"half the time left, rate system off", {100000, 900, 1800, false, 0, 0, 1.0f}, 150000},
      {"the whole time left", {100000, 1800, 1800, false, 0, 0, 1.0f}, 300000},
      {"durable: no shrinking", {100000, 900, 1800, true, 0, 0, 1.0f}, 300000},
      {"no timer", {100000, none, none, false, 0, 0, 1.0f}, 300000},
      {"the play's rate", {100000, 900, 1800, false, 0, 0, 1.5f}, 175000},
      {"a miss in this spell", {100000, 900, 1800, false, 1, 0, 1.0f}, 0},
      {"a bomb in this spell", {100000, 900, 1800, false, 0, 2, 1.0f}, 0},
      {"no score", {0, 900, 1800, false, 0, 0, 1.0f}, 0},
      {"a negative score", {-5, 900, 1800, false, 0, 0, 1.0f}, 0},
      {"SetTimer(0): no time, no NaN", {100000, 0, 0, false, 0, 0, 1.0f}, 0},
      {"a negative start timer", {100000, -60, -60, false, 0, 0, 1.0f}, 0},
      {"beyond the integer range: the nearest limit",
       {2000000000, 1800, 1800, false, 0, 0, 1.0f},
       std::numeric_limits<int32_t>::max()},
      {"one frame of 1800 left", {100000, 1, 1800, false, 0, 0, 1.0f}, 166},
  };
  for (const Case& c : cases) EXPECT_EQ(SecondGenerationSpellBonus(c.in), c.bonus) << c.name;
}

}  // namespace
}  // namespace enemytest
