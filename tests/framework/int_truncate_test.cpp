// Reals to integers: toward zero, NaN to 0, beyond the range to the nearest limit, at 32 and 64 bits.
#include "framework/math/int_truncate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(IntTruncate, ThirtyTwoBits) {
  struct Case { double value; int32_t expected; };
  const Case cases[] = {
      {kNaN, 0},
      {-kNaN, 0},
      {kInf, kMax32},
      {-kInf, kMin32},
      {2147483648.0, kMax32},           // 2^31
      {2147483647.0, kMax32},           // 2^31 - 1
      {2147483647.9, kMax32},
      {2147483646.5, 2147483646},
      {-2147483648.0, kMin32},          // -2^31
      {-2147483648.9, kMin32},          // truncates onto the limit
      {-2147483649.0, kMin32},          // -2^31 - 1
      {-2147483647.5, -2147483647},
      {-0.5, 0},
      {0.5, 0},
      {-0.0, 0},
      {2.7, 2},
      {-2.7, -2},
      {1e300, kMax32},
      {-1e300, kMin32},
      {std::ldexp(1.0, 40), kMax32},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
}

TEST(IntTruncate, SixtyFourBits) {
  struct Case { double value; int64_t expected; };
  const Case cases[] = {
      {kNaN, 0},
      {kInf, kMax64},
      {-kInf, kMin64},
      {9223372036854775808.0, kMax64},            // 2^63
      {9223372036854774784.0, 9223372036854774784},  // the largest double below 2^63
      {-9223372036854775808.0, kMin64},           // -2^63 fits
      {-9223372036854777856.0, kMin64},           // the next double below it does not
      {2147483648.0, 2147483648},                 // 2^31 and its neighbours fit at 64 bits
      {-2147483649.0, -2147483649},
      {-0.5, 0},
      {2.7, 2},
      {-2.7, -2},
      {1e300, kMax64},
      {-1e300, kMin64},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncateToInt64(c.value), c.expected) << c.value;
}

}  // namespace
