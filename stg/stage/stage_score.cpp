/*
 * Raises the score and moves the rate that scales later gains.
 */
#include "stg/stage/stage_score.h"

#include "framework/math/int_truncate.h"

void StageScore::AddScore(int32_t n) {
  if (rateSystem != 0) {
    // Score 100, n 3 and rate 1.5 give 104.5, stored as 104.
    score = TruncateToInt64(static_cast<double>(score) + static_cast<double>(n) * static_cast<double>(rate));
  } else {
    // Wraps like the 64-bit sum it is instead of overflowing.
    score = static_cast<int64_t>(static_cast<uint64_t>(score) + static_cast<uint64_t>(static_cast<int64_t>(n)));
  }
  // Applies with the rate system on or off.
  if (score > kScoreCap) score = kScoreCap;
}

void StageScore::AddRate(float d) {
  if (rateSystem == 0) return;
  rate += d;
  if (rate < 1.0f) {
    rate = 1.0f;
  } else if (rate > maximumRate) {
    rate = maximumRate;
  }
}
