#pragma once
// Deterministic, periodic value noise: every field repeats exactly with the period it is given,
// so images made from it tile at their own size.
#include <cstdint>

namespace assetgen {

uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed);
float hash01(uint32_t x, uint32_t y, uint32_t seed);  // [0, 1)

// Smooth value noise in [0,1] on a lattice of `px` by `py` cells covering one period.
// x and y are in periods (a period is 1.0).
float periodic_noise(float x, float y, int px, int py, uint32_t seed);
// Sum of octaves (lattice doubled each octave, amplitude halved), normalised to [0,1].
float periodic_fbm(float x, float y, int px, int py, int octaves, uint32_t seed);
// Distance to the nearest feature point of a periodic cell grid (x, y in periods), and to the
// second nearest; the difference draws a caustic-like network.
void periodic_voronoi(float x, float y, int cells, uint32_t seed, float* f1, float* f2);

// Small deterministic generator for layout decisions.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 1) {}
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float uniform() { return (next() >> 8) * (1.0f / 16777216.0f); }
  float range(float a, float b) { return a + (b - a) * uniform(); }

 private:
  uint32_t s_;
};

}  // namespace assetgen
