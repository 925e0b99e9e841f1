#pragma once
// The play's score state: score, graze, point items, the point threshold shown on the board, and the
// score rate with its ceiling. The engine raises them through AddScore, AddRate and AddGraze; the
// script builtins read and write the fields with their own ranges.
#include <cstdint>

struct StageScore {
  static constexpr int64_t kScoreCap = 1999999999;

  int64_t score = 0;
  int32_t graze = 0;
  int32_t point = 0;
  int32_t normPoint = -1;
  float rate = 1.0f;
  float maximumRate = 10.0f;
  uint8_t rateSystem = 1;

  // With the rate system on the gain is n x rate in double precision, the sum truncated toward zero
  // (NaN gives 0, beyond the 64-bit range the nearest limit); then capped at kScoreCap. A negative
  // score is not raised.
  void AddScore(int32_t n);
  // Nothing with the rate system off; else the rate moves by d and is held within 1.0 and the maximum.
  void AddRate(float d);
  void AddGraze(int32_t n) { graze += n; }
  // The rate with the rate system on, else 1.
  float GetRateFactor() const { return rateSystem != 0 ? rate : 1.0f; }
};
