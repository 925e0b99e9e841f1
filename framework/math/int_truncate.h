#pragma once
// The one conversion of reals to integers: toward zero, with a defined result for every double, so no
// value a script or a file produces can make the conversion undefined.
#include <cstdint>
#include <limits>

// Toward zero; NaN gives 0 and a value beyond the int32 range the nearest limit.
constexpr int32_t TruncateToInt32(double value) {
  if (value != value) return 0;
  if (value >= 2147483648.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483649.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The same at 64 bits: NaN 0, beyond the int64 range the nearest limit.
constexpr int64_t TruncateToInt64(double value) {
  if (value != value) return 0;
  if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (value < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}
