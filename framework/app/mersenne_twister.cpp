#include "framework/app/mersenne_twister.h"

#include <bit>
#include <cmath>

#include "framework/math/int_truncate.h"

namespace {

constexpr int kMiddle = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

// 1 / (2^32 - 1) as the double whose bits are 0x3DF0000000100000; spelled as bits so no decimal
// rounding can change the values that replays reproduce.
const double kUnitScale = std::bit_cast<double>(uint64_t{0x3DF0000000100000u});

}  // namespace

CMersenneTwister::CMersenneTwister(uint32_t seed) { Seed(seed); }

void CMersenneTwister::Seed(uint32_t seed) {
  state_[0] = seed;
  for (int i = 1; i < kStateSize; ++i) {
    uint32_t previous = state_[i - 1];
    state_[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<uint32_t>(i);
  }
  index_ = kStateSize;
}

void CMersenneTwister::Regenerate() {
  for (int i = 0; i < kStateSize; ++i) {
    uint32_t y = (state_[i] & kUpperMask) | (state_[(i + 1) % kStateSize] & kLowerMask);
    uint32_t next = state_[(i + kMiddle) % kStateSize] ^ (y >> 1);
    if (y & 1u) next ^= kMatrixA;
    state_[i] = next;
  }
  index_ = 0;
}

uint32_t CMersenneTwister::GetNext() {
  if (index_ >= kStateSize) Regenerate();
  uint32_t y = state_[index_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

double CMersenneTwister::GetReal(double a, double b) {
  if (a == b) return a;
  double lo = a < b ? a : b;
  double hi = a < b ? b : a;
  double u = static_cast<double>(GetNext());
  return lo + u * kUnitScale * (hi - lo);
}

int32_t CMersenneTwister::GetInt(int32_t a, int32_t b) {
  if (a == b) return a;
  double lo = static_cast<double>(a < b ? a : b);
  double hi = static_cast<double>(a < b ? b : a);
  double u = static_cast<double>(GetNext());
  double x = lo - 0.499999999;
  // For hi = INT32_MAX the largest output rounds up to 2^31; the truncation keeps it at hi.
  return TruncateToInt32(std::floor(x + u * kUnitScale * ((hi + 0.499999999) - x) + 0.5));
}
