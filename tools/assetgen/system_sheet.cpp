// img\System.png: the interface sheet (life bars, text window, caption bars, icons, markers, the
// invincibility halo / first-generation magic circle and the border ring).
#include <algorithm>
#include <cmath>

#include "asset_sink.h"

namespace assetgen {
namespace {

// A ring of rune-like marks between two rims, white on black, for additive drawing.
Rgba runic_circle(float x, float y, float radius, int marks, float phase) {
  float r = std::sqrt(x * x + y * y);
  float ang = std::atan2(y, x) + phase;
  float outer = std::fabs(r - radius) - 0.9f;
  float inner = std::fabs(r - radius * 0.72f) - 0.7f;
  float core = std::fabs(r - radius * 0.3f) - 0.6f;
  // Marks: short radial bars and dots in the band between the rims.
  float seg = 2 * kPi / marks;
  float a = std::fmod(ang + 10 * kPi, seg) - seg / 2;
  float mx = std::cos(a) * r - radius * 0.86f, my = std::sin(a) * r;
  int idx = static_cast<int>(std::floor((ang + 10 * kPi) / seg)) % marks;
  float mark = (idx % 3 == 0) ? sd_box(mx, my, 3.2f, 0.8f) : sd_circle(mx, my, 1.3f);
  // A six-pointed figure inside.
  float hex = 1e9f;
  for (int k = 0; k < 6; ++k) {
    float a0 = k * kPi / 3 + phase, a1 = a0 + 2 * kPi / 3;
    float rr = radius * 0.7f;
    hex = std::min(hex, sd_segment(x, y, rr * std::cos(a0), rr * std::sin(a0), rr * std::cos(a1), rr * std::sin(a1), 0.55f));
  }
  float v = std::max({fill(outer, 0.6f), fill(inner, 0.6f) * 0.8f, fill(mark, 0.6f) * 0.9f, fill(hex, 0.6f) * 0.6f,
                      fill(core, 0.6f) * 0.5f});
  float glow = std::exp(-std::pow((r - radius) / 3.0f, 2.0f)) * 0.35f;
  v = std::max(v, glow);
  v *= clamp01((radius + 3.5f - r) / 1.5f);
  return rgb(v, v, v, v);
}

Rgba hex_ring(float x, float y, float radius) {
  float r = std::sqrt(x * x + y * y);
  float rim1 = std::fabs(r - radius) - 1.0f;
  float rim2 = std::fabs(r - radius * 0.82f) - 0.8f;
  // Hexagonal lattice inside the band between the rims.
  float v = 0;
  if (r > radius * 0.82f && r < radius) {
    const float s = 7.0f;
    float qx = x / s, qy = y / (s * 0.8660254f);
    float row = std::floor(qy);
    float off = (static_cast<int>(row) & 1) ? 0.5f : 0.0f;
    float fx = qx + off - std::floor(qx + off) - 0.5f, fy = qy - row - 0.5f;
    float edge = std::min(0.5f - std::fabs(fx), 0.5f - std::fabs(fy)) * s;
    v = fill(edge - 0.6f, 0.5f) * 0.55f;
  }
  v = std::max({v, fill(rim1, 0.6f), fill(rim2, 0.6f) * 0.85f});
  v = std::max(v, std::exp(-std::pow((r - radius * 0.91f) / 6.0f, 2.0f)) * 0.25f);
  v *= clamp01((radius + 3.0f - r) / 1.5f);
  return rgb(v, v, v, v);
}

}  // namespace

void make_system_sheet(AssetSink& out) {
  Image img(256, 512);
  // Boss life bar: pale pink to white, brighter in the middle rows.
  img.paint({1, 1, 127, 11}, [](float, float y) {
    float t = clamp01(1 - std::fabs(y) / 5.0f);
    Rgba c = mix(rgb8(255, 150, 190), rgb(1, 1, 1), t * 0.8f);
    c.a = clamp01((5.0f - std::fabs(y)) / 0.8f) * 0.95f;
    return c;
  }, 2);
  // Text window / name plate backing over rows 24..35: translucent navy with light rules.
  img.paint({1, 24, 127, 36}, [](float, float y) {
    float py = y + 6.0f;  // 0..12 across rows 24..35
    Rgba c = mix(rgb8(24, 30, 70), rgb8(10, 14, 40), py / 12.0f);
    c.a = 200 / 255.0f;
    float row = std::floor(py + 24.0f);
    if (row == 25.0f || row == 34.0f) c = rgb8(190, 200, 255, 0.9f);
    return c;
  }, 1);
  // Cut-in and caption bars: uniform along x, bright centre rows.
  for (int top : {38, 46})
    img.paint({1, top, 255, top + 6}, [](float, float y) {
      float t = std::exp(-y * y / 2.5f);
      Rgba c = mix(rgb8(200, 210, 255), rgb(1, 1, 1), t);
      c.a = 0.25f + 0.75f * t;
      return c;
    }, 1);
  // Bomb icon: a green star matching the bomb item.
  img.paint({1, 64, 17, 81}, [](float x, float y) {
    float d = sd_star(x, y + 0.5f, 7.4f, 3.3f, 5);
    Rgba c = mix(rgb8(10, 90, 40), rgb8(90, 255, 150), smoothstep(0.0f, 1.8f, -d));
    c = mix(c, rgb(1, 1, 1), fill(sd_circle(x, y, 1.6f), 0.6f));
    c.a = fill(d - 0.4f, 0.5f);
    return c;
  });
  // Hit-box marker: white dot with a dark red rim.
  img.paint({4, 91, 10, 97}, [](float x, float y) {
    float d = sd_circle(x, y, 2.6f);
    Rgba c = mix(rgb8(140, 20, 30), rgb(1, 1, 1), smoothstep(0.2f, 1.0f, -d));
    c.a = fill(d, 0.5f);
    return c;
  }, 8);
  // Boss aura spark: soft round glow.
  img.paint({1, 135, 22, 156}, [](float x, float y) {
    float d = std::sqrt(x * x + y * y) / 10.0f;
    float v = std::pow(clamp01(1 - d), 2.2f);
    return rgb(v, v, v, v);
  });
  // Boss position marker: upward chevron with a short bar.
  img.paint({1, 160, 48, 176}, [](float x, float y) {
    const float v[] = {0, -7, 9, 1, 6, 3.5f, 0, -1.5f, -6, 3.5f, -9, 1};
    float d = std::min(sd_polygon(x, y, v, 6), sd_box(x, y - 5.5f, 7.0f, 1.0f));
    Rgba c = mix(rgb8(120, 40, 60), rgb8(255, 220, 230), smoothstep(0.0f, 1.0f, -d));
    c.a = fill(d - 0.3f, 0.5f);
    return c;
  });
  // Badge: translucent dark-red band with diagonal hatching.
  img.paint({1, 180, 129, 199}, [](float x, float y) {
    float edge = clamp01((9.0f - std::fabs(y)) / 1.0f) * clamp01((63.5f - std::fabs(x)) / 1.0f);
    float hatch = std::fmod(std::fabs(x + y + 200.0f), 8.0f) < 3.0f ? 1.0f : 0.0f;
    Rgba c = mix(rgb8(110, 10, 20), rgb8(200, 40, 50), hatch);
    if (std::fabs(y) > 7.5f) c = rgb8(240, 120, 120);
    c.a = (0.55f + 0.25f * hatch) * edge;
    return c;
  }, 2);
  // Invincibility halo and first-generation magic circle.
  img.paint({1, 384, 127, 511}, [](float x, float y) { return runic_circle(x, y, 58.0f, 24, 0.0f); });
  // Border ring: a double ring with a hexagonal lattice.
  img.paint({128, 384, 255, 511}, [](float x, float y) { return hex_ring(x, y, 59.0f); });

  out.add_png("System.png", img);
}

}  // namespace assetgen
