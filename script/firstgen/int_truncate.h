#pragma once
// Integer remainder of script numbers (their truncation is framework/math/int_truncate.h).
#include <cstdint>

namespace firstgen {

// Integer remainder with the sign of the dividend. A divisor of 0 or -1 gives 0 (the first would trap,
// the second overflows for INT32_MIN; every other dividend modulo -1 is 0 anyway).
inline int32_t IntRemainder(int32_t dividend, int32_t divisor) {
  if (divisor == 0 || divisor == -1) return 0;
  return dividend % divisor;
}

}  // namespace firstgen
