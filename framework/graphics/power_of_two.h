#pragma once
// Texture sides: the smallest power of two strictly greater than n, and at least 2 (0 gives 2, 100
// gives 128, 128 gives 256). Text textures and the motion blur's targets are sized by it.
#include <cstdint>

constexpr int32_t PowerOfTwoAbove(int32_t n) {
  int32_t p = 2;
  while (p <= n && p < (int32_t{1} << 30)) p <<= 1;
  return p;
}
