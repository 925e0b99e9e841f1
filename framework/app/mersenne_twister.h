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

  // Read-only view of the generator's state, for comparing or hashing it: the 624 words and the index
  // of the next word to temper (624 right after seeding: the words are regenerated before the next
  // output).
  const std::array<uint32_t, kStateSize>& GetState() const { return state_; }
  int32_t GetIndex() const { return index_; }

 private:
  void Regenerate();

  std::array<uint32_t, kStateSize> state_{};
  int32_t index_ = kStateSize;
};
