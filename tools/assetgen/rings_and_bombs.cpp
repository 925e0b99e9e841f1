// The spell-card ring strip (MagicCircle.png), the enemy cut-in glyph bands (PowerOfAurelith.png)
// and the bomb sprites (Bomb*.png). All of them are additive or tinted: greyscale on black.
#include <algorithm>
#include <cmath>

#include "asset_sink.h"
#include "noise.h"

namespace assetgen {
namespace {

// Distance to a procedural rune in a unit box (x, y in [0,1]): a few strokes between the nodes of
// a 3x4 grid, picked by the seed. The rune is mirrored top to bottom.
float rune_distance(float x, float y, uint32_t seed) {
  // Folding the lower half onto the upper one makes the mirror image, so the strokes below need
  // only nodes with y from 0 to 0.5.
  if (y > 0.5f) y = 1 - y;
  float best = 1e9f;
  int strokes = 2 + static_cast<int>(hash3(seed, 0, 3) % 2);
  for (int s = 0; s < strokes; ++s) {
    uint32_t h = hash3(seed, s + 1, 5);
    int a = h % 9, b = (h >> 8) % 9;
    // Moving 4 on, modulo 9, can't land on the same node, so no stroke shrinks to a dot: a = b = 7
    // turns b into 2.
    if (a == b) b = (b + 4) % 9;
    float ax = (a % 3) * 0.5f, ay = (a / 3) * 0.25f, bx = (b % 3) * 0.5f, by = (b / 3) * 0.25f;
    best = std::min(best, sd_segment(x, y, ax, ay, bx, by, 0));
  }
  // About one seed in three adds a circle outline. It is centred on the fold line, so it comes out
  // whole.
  if (hash3(seed, 9, 7) % 3 == 0) best = std::min(best, std::fabs(sd_circle(x - 0.5f, y - 0.5f, 0.22f)));
  return best;
}

// The value goes into alpha as well as colour, so black areas are fully transparent.
Rgba grey(float v) {
  v = clamp01(v);
  return rgb(v, v, v, v);
}

}  // namespace

// Draws the strip in one pass, deriving each sample's rune slot from its x position. The image is
// 68 columns wider than the period, so its right end repeats the first 68 columns and sampling can
// run past the seam.
void make_magic_circle(AssetSink& out) {
  constexpr float kPeriod = 4028.0f;  // the strip length the 64 ring segments span
  constexpr int kRunes = 56;
  Image img(4096, 64);
  // The 63 rows put the centre at 31.5, which the offset for py relies on; row 63 stays
  // transparent.
  img.paint({0, 0, 4096, 63}, [&](float x, float y) {
    float px = std::fmod(x + 2048.0f, kPeriod);  // angle space, periodic
    float py = y + 31.5f;                         // 0..63, symmetric about 31.5
    float edge = std::fabs(py - 31.5f);           // 0 in the middle, 31.5 at the rows' ends
    float rim = std::exp(-std::pow((edge - 26.0f) / 1.3f, 2.0f));
    float rim2 = std::exp(-std::pow((edge - 22.0f) / 0.8f, 2.0f)) * 0.55f;
    float slot_w = kPeriod / kRunes;
    // The remainder keeps the index in range should rounding push the quotient up to 56.
    int slot = static_cast<int>(std::floor(px / slot_w)) % kRunes;
    float u = (px - slot * slot_w) / slot_w;
    float v = (py - 13.0f) / 37.0f;
    float rune = 0;
    if (v > 0 && v < 1 && u > 0.15f && u < 0.85f) {
      float d = rune_distance((u - 0.15f) / 0.7f, v, slot * 31u + 17u);
      // One rune unit is 37 pixels high but about 50 wide, so the half width of 1.6 pixels holds
      // for level strokes and upright ones come out wider.
      rune = fill(d * 37.0f - 1.6f, 0.8f);
    }
    float dot = (slot % 2 == 0) ? 0 : fill(sd_circle((u - 0.0f) * slot_w, py - 31.5f, 1.8f), 0.6f);
    float haze = 0.12f * std::exp(-std::pow(edge / 14.0f, 2.0f));
    // Full strength up to 29 pixels from the middle, then down to zero at 31, which keeps the haze
    // from ending in a hard edge.
    float fade = clamp01((31.0f - edge) / 2.0f);
    return grey((std::max({rim, rim2, rune * 0.85f, dot}) + haze) * fade);
  }, 2);
  out.add_png("MagicCircle.png", img);
}

// Works like the magic circle strip, but 16 slots of exactly 32 pixels fill the width, so the band
// repeats without spare columns. Rows 0 and 63 stay transparent.
void make_aurelith_band(AssetSink& out) {
  constexpr int kW = 512, kSlots = 16;
  Image img(kW, 64);
  img.paint({0, 1, kW, 63}, [&](float x, float y) {
    float px = x + kW / 2.0f, py = y + 32.0f;
    float edge = std::fabs(py - 32.0f);
    float rims = std::max(std::exp(-std::pow((edge - 25.0f) / 1.2f, 2.0f)), std::exp(-std::pow((edge - 21.0f) / 0.7f, 2.0f)) * 0.6f);
    float slot_w = static_cast<float>(kW) / kSlots;
    int slot = static_cast<int>(std::floor(px / slot_w)) % kSlots;
    float u = (px - slot * slot_w) / slot_w, v = (py - 14.0f) / 36.0f;
    float rune = 0;
    if (v > 0 && v < 1 && u > 0.12f && u < 0.88f)
      rune = fill(rune_distance((u - 0.12f) / 0.76f, v, slot * 7u + 101u) * 30.0f - 1.8f, 0.8f);
    float a = std::max(rims, rune) * clamp01((31.0f - edge) / 1.5f);
    Rgba c = mix(rgb8(190, 150, 255), rgb8(245, 235, 255), rune);
    // Caps alpha at about 0.78, even where a rune is at full strength.
    c.a = a * (200 / 255.0f);
    return c;
  }, 3);
  out.add_png("PowerOfAurelith.png", img);
}

// Each sprite is painted inside a rectangle that leaves at least one transparent pixel at the
// image border, so filtering at the edge finds nothing to smear. Shape functions work in pixels
// from the rectangle's centre, and grey() clamps their sums.
void make_bomb_images(AssetSink& out) {
  {
    Image img(256, 256);
    img.paint({1, 1, 255, 255}, [](float x, float y) {
      float r = std::sqrt(x * x + y * y) / 126.0f;
      // The two terms add up to 1.6 at the centre; the clamp in grey() turns that into a flat
      // white core.
      return grey(std::pow(clamp01(1 - r), 1.6f) + 0.6f * std::pow(clamp01(1 - r * 3.0f), 2.0f));
    }, 2);
    out.add_png("Bomb1A.png", img);
  }
  {
    Image img(256, 256);
    img.paint({1, 1, 255, 255}, [](float x, float y) {
      float r = std::sqrt(x * x + y * y), ang = std::atan2(y, x);
      float rim = std::exp(-std::pow((r - 122.0f) / 2.0f, 2.0f));
      float rim2 = std::exp(-std::pow((r - 98.0f) / 1.4f, 2.0f)) * 0.8f;
      float band = 0;
      if (r > 101 && r < 120) {
        const int n = 36;
        float seg = 2 * kPi / n;
        // atan2 can return pi itself, which may give slot 36. The remainder maps it to 0, and u
        // then falls outside the rune range, so nothing is drawn there.
        int slot = static_cast<int>(std::floor((ang + kPi) / seg)) % n;
        float u = (ang + kPi - slot * seg) / seg, v = (r - 101) / 19.0f;
        // The band is 19 pixels deep, so that factor turns rune units into pixels along the
        // radius.
        if (u > 0.15f && u < 0.85f) band = fill(rune_distance((u - 0.15f) / 0.7f, v, slot * 13u + 3u) * 19.0f - 1.0f, 0.7f);
      }
      float glow = std::exp(-std::pow((r - 110.0f) / 16.0f, 2.0f)) * 0.2f;
      return grey((std::max({rim, rim2, band * 0.9f}) + glow) * clamp01((126.5f - r) / 1.5f));
    }, 2);
    out.add_png("Bomb1B1.png", img);
  }
  {
    Image img(256, 256);
    img.paint({1, 1, 255, 255}, [](float x, float y) {
      float border = std::fabs(sd_box(x, y, 112, 112)) - 3.0f;
      float inner = std::fabs(sd_box(x, y, 100, 100)) - 1.2f;
      float lattice = 1e9f;
      // Draws five lines each way. The step and limits are exact in a float, so the line at 75 is
      // not lost to rounding.
      for (float k = -75; k <= 75; k += 37.5f)
        lattice = std::min({lattice, std::fabs(x - k), std::fabs(y - k)});
      // A huge distance gives zero coverage, which cuts the lattice off at the inner frame; the
      // diagonals are limited to the circle the same way.
      lattice = (std::fabs(x) < 100 && std::fabs(y) < 100) ? lattice - 0.8f : 1e9f;
      float circle = std::fabs(sd_circle(x, y, 62)) - 2.0f;
      // |x - y| is the square root of 2 times the true distance to the diagonal, hence the
      // division.
      float diag = std::min(std::fabs(x - y), std::fabs(x + y)) / 1.41421f - 1.0f;
      diag = sd_circle(x, y, 62) < 0 ? diag : 1e9f;
      float v = std::max({fill(border, 0.7f), fill(inner, 0.6f) * 0.8f, fill(lattice, 0.6f) * 0.35f, fill(circle, 0.7f),
                          fill(diag, 0.6f) * 0.6f});
      v = std::max(v, 0.12f * clamp01((112 - std::max(std::fabs(x), std::fabs(y))) / 20.0f));
      return grey(v * clamp01((126.5f - std::max(std::fabs(x), std::fabs(y))) / 1.0f));
    }, 2);
    out.add_png("Bomb1B2.png", img);
  }
  {
    Image img(128, 128);
    // Only the top left 96 x 96 pixels are painted, which puts the star's centre at (49, 49).
    img.paint({1, 1, 97, 97}, [](float x, float y) {
      float d = sd_star(x, y, 44.0f, 17.0f, 5);
      float r = std::sqrt(x * x + y * y);
      float body = fill(d, 1.5f) * (0.55f + 0.45f * clamp01(1 - r / 30.0f));
      // The halo reaches zero at 47 pixels, just inside the rectangle's half width of 48.
      float halo = 0.35f * std::pow(clamp01(1 - r / 47.0f), 2.0f);
      return grey(std::max(body, halo));
    }, 3);
    out.add_png("Bomb2A.png", img);
  }
  {
    Image img(32, 32);
    img.paint({1, 1, 31, 31}, [](float x, float y) {
      float across = std::exp(-x * x / (2 * 4.5f * 4.5f));
      float centre = std::exp(-x * x / (2 * 1.3f * 1.3f));
      float along = 0.25f + 0.75f * clamp01((y + 15.0f) / 30.0f);  // fades toward the far (top) end
      // The weights add up to 1, so the middle column peaks at full white at the near end without
      // clipping.
      return grey((across * 0.75f + centre * 0.25f) * along * clamp01((15.0f - std::fabs(x)) / 1.5f));
    }, 3);
    out.add_png("Bomb2B.png", img);
  }
}

}  // namespace assetgen
