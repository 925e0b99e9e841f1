/*
 * Runs StageScore through tables of single calls: adding score with and without the rate, adding
 * rate within its limits, and adding graze without any. Each row gets a fresh StageScore, so rows
 * don't affect one another and fields not set keep their defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stg/stage/stage_score.h"

namespace {

struct ScoreCase {
  const char* what;
  uint8_t rateSystem;
  int64_t score;
  float rate;
  int32_t n;
  int64_t expected;
};

TEST(StageScoreTest, AddScoreTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With the rate on, 10 at 2.5 adds 25, and -1 at 2.5 gives -2.5, which becomes -2. The cap of
  // 1999999999 holds only upwards; negative scores have no floor. In the NaN row the old 12345 is
  // lost too, so the sum is truncated and not just the gain.
  const ScoreCase cases[] = {
      {"rate 2.5 multiplies", 1, 0, 2.5f, 10, 25},
      {"rate off adds plainly", 0, 0, 2.5f, 10, 10},
      {"gain truncated toward zero", 1, 0, 1.0003f, 1, 1},
      {"negative gain truncated toward zero", 1, 0, 2.5f, -1, -2},
      {"capped", 1, 1999999995, 1.0f, 10, 1999999999},
      {"capped with the rate off", 0, 1999999995, 1.0f, 10, 1999999999},
      {"a negative score is not raised", 1, -50, 1.0f, 10, -40},
      {"far below stays below", 0, -3000000000LL, 1.0f, -1, -3000000001LL},
      {"infinite rate saturates, then the cap", 1, 5, std::numeric_limits<float>::infinity(), 1, 1999999999},
      {"a NaN rate truncates to 0", 1, 12345, nan, 10, 0},
  };
  for (const ScoreCase& c : cases) {
    StageScore s;
    s.rateSystem = c.rateSystem;
    s.score = c.score;
    s.rate = c.rate;
    s.AddScore(c.n);
    EXPECT_EQ(s.score, c.expected) << c.what;
  }
}

struct RateCase {
  const char* what;
  uint8_t rateSystem;
  float rate;
  float d;
  float expected;
};

TEST(StageScoreTest, AddRateTable) {
  // The maximum is the default 10.0, as no row sets it. 3.0 - 5.0 = -2.0 is raised to 1.0.
  const RateCase cases[] = {
      {"held at 1.0 from below", 1, 3.0f, -5.0f, 1.0f},
      {"held at the maximum", 1, 10.0f, 0.0005f, 10.0f},
      {"plain step", 1, 1.0f, 0.0005f, 1.0005f},
      {"rate system off changes nothing", 0, 3.0f, 2.0f, 3.0f},
  };
  for (const RateCase& c : cases) {
    StageScore s;
    s.rateSystem = c.rateSystem;
    s.rate = c.rate;
    s.AddRate(c.d);
    EXPECT_EQ(s.rate, c.expected) << c.what;
  }
}

TEST(StageScoreTest, GrazeHasNoRangeCheckAndDefaultsMatchAFreshPlay) {
  StageScore s;
  EXPECT_EQ(s.score, 0);
  EXPECT_EQ(s.normPoint, -1);
  EXPECT_EQ(s.rate, 1.0f);
  EXPECT_EQ(s.maximumRate, 10.0f);
  s.AddGraze(-7);
  s.AddGraze(3);
  EXPECT_EQ(s.graze, -4);
}

}  // namespace
