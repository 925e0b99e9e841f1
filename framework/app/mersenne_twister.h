#pragma once
// MT19937 with the range formulas replays depend on: the same seed must give the same values, so the
// raw stream is the published generator's and the range maps are evaluated exactly as written here.
#include <array>
#include <cstdint>

class CMersenneTwister {
 public:
  explicit CMersenneTwister(uint32_t seed);

  void Seed(uint32_t seed);
  // The next tempered 32-bit output.
  uint32_t GetNext();
  // A value from min(a,b) to max(a,b), both ends reachable; equal bounds return a without drawing.
  double GetReal(double a, double b);
  // An integer from min(a,b) to max(a,b) inclusive; equal bounds return a without drawing.
  int32_t GetInt(int32_t a, int32_t b);

  static constexpr int kStateSize = 624;

 private:
  void Regenerate();

  std::array<uint32_t, kStateSize> state_{};
  int32_t index_ = kStateSize;
};
