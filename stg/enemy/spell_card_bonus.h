#pragma once
// The spell-card bonus a second-generation boss offers, recomputed on each of its living frames.
#include <cstdint>

struct SpellCardBonusInputs {
  int32_t score = 0;        // the boss's score: the bonus base of its spell card
  int32_t timer = 0;        // frames left
  int32_t initialTimer = 0;  // the timer's start; the no-timer value means none
  bool durable = false;     // time running out loses nothing and shrinks nothing
  int32_t missesInSpell = 0;
  int32_t bombsInSpell = 0;
  float rateFactor = 1.0f;  // the play's rate with the rate system on, else 1
};

// 0 without a score or after a miss or a bomb in this spell; else trunc((rate factor + 2) x score x f)
// with f the share of time left (timer / initial timer, f32) for a timed card that is not durable, and
// 1 otherwise. A start timer of 0 or less leaves no time: f is 0.
int32_t SecondGenerationSpellBonus(const SpellCardBonusInputs& in);

// The share of time left of a first-generation spell card: 1 when durable, else timer / initial timer
// (f32), 0 when the initial timer is 0 or less.
float FirstGenerationTimeShare(int32_t timer, int32_t initialTimer, bool durable);
// The bonus a first-generation boss offers: 0 without a score; f is 1 when durable or while the timer
// is at the no-timer value or above, else the time share; with the rate system on
// trunc((rate + 2) x score x f), else trunc(score x f).
int32_t FirstGenerationSpellBonus(const SpellCardBonusInputs& in, bool rateSystem);
