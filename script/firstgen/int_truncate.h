#pragma once
// Truncation of script numbers to 32-bit integers with a defined result for every double.
#include <cmath>
#include <cstdint>
#include <limits>

namespace firstgen {

// Toward zero. NaN and values outside the int32 range give INT32_MIN, the value the x86 conversion
// instruction yields, so scripts see what they always saw instead of undefined behaviour.
inline int32_t TruncateToInt32(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Integer remainder with the sign of the dividend. A divisor of 0 or -1 gives 0 (the first would trap,
// the second overflows for INT32_MIN; every other dividend modulo -1 is 0 anyway).
inline int32_t IntRemainder(int32_t dividend, int32_t divisor) {
  if (divisor == 0 || divisor == -1) return 0;
  return dividend % divisor;
}

}  // namespace firstgen
