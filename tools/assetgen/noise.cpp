/*
 * Hashes integer lattice coordinates with a seed into repeatable values and builds tiling fields
 * from them. Lattice indices are wrapped before hashing, so both edges of a period read the same
 * values. The layered noise sums the plain one, while the cell distances use the same hash to
 * place one point per cell.
 */
#include "noise.h"

#include <cmath>

namespace assetgen {

uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

// Dropping 8 bits leaves 24, which a float holds exactly, so the largest result stays below 1.
float hash01(uint32_t x, uint32_t y, uint32_t seed) { return (hash3(x, y, seed) >> 8) * (1.0f / 16777216.0f); }

// The remainder of a negative v is negative, hence the second step: wrap(-1, 8) gives 7.
static int wrap(int v, int n) { return ((v % n) + n) % n; }

float periodic_noise(float x, float y, int px, int py, uint32_t seed) {
  float fx = x * px, fy = y * py;
  float ix = std::floor(fx), iy = std::floor(fy);
  float tx = fx - ix, ty = fy - iy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  int x0 = wrap(static_cast<int>(ix), px), y0 = wrap(static_cast<int>(iy), py);
  int x1 = (x0 + 1) % px, y1 = (y0 + 1) % py;
  float a = hash01(x0, y0, seed), b = hash01(x1, y0, seed);
  float c = hash01(x0, y1, seed), d = hash01(x1, y1, seed);
  float top = a + (b - a) * tx, bot = c + (d - c) * tx;
  return top + (bot - top) * ty;
}

float periodic_fbm(float x, float y, int px, int py, int octaves, uint32_t seed) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    // Shifting keeps a whole number of cells per period, so each octave still tiles.
    sum += amp * periodic_noise(x, y, px << o, py << o, seed + 977u * o);
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

void periodic_voronoi(float x, float y, int cells, uint32_t seed, float* f1, float* f2) {
  float fx = x * cells, fy = y * cells;
  int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  float d1 = 1e9f, d2 = 1e9f;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int cx = ix + dx, cy = iy + dy;
      int wx = wrap(cx, cells), wy = wrap(cy, cells);
      // The hash takes the wrapped cell but the position the unwrapped one, which keeps distances
      // continuous across the seam.
      float px = cx + hash01(wx, wy, seed), py = cy + hash01(wx, wy, seed + 1);
      float d = std::sqrt((px - fx) * (px - fx) + (py - fy) * (py - fy));
      if (d < d1) {
        d2 = d1;
        d1 = d;
      } else if (d < d2) {
        d2 = d;
      }
    }
  *f1 = d1;
  *f2 = d2;
}

}  // namespace assetgen
