/*
 * Blends straight-alpha float pixels, computes signed distances to shapes and converts finished
 * images to bytes. Painting and blitting both go through the same "over" blend, which expects
 * colour not yet multiplied by alpha. Premultiplying changes the pixels in place, so it belongs
 * after the last blend and before the byte conversion, which leaves the image as it is.
 */
#include "raster.h"

#include <algorithm>

namespace assetgen {

Rgba over(const Rgba& t, const Rgba& b) {
  float a = t.a + b.a * (1 - t.a);
  if (a <= 0) return {0, 0, 0, 0};
  // Dividing by the combined alpha returns straight colour: white at alpha 0.5 over opaque black
  // gives 0.5 at alpha 1.
  auto ch = [&](float tc, float bc) { return (tc * t.a + bc * b.a * (1 - t.a)) / a; };
  return {ch(t.r, b.r), ch(t.g, b.g), ch(t.b, b.b), a};
}

Image::Image(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

void Image::bleed_into_transparent(int passes) {
  for (int p = 0; p < passes; ++p) {
    // Reading px_ while writing a copy limits the spread to one texel per pass, whatever the scan
    // order.
    std::vector<Rgba> next = px_;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        if (at(x, y).a > 0) continue;
        float r = 0, g = 0, b = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
            const Rgba& c = at(nx, ny);
            // The first pass takes colour from visible neighbours only; later passes also accept
            // transparent ones that already hold colour.
            if (c.a <= 0 && p == 0) continue;
            if (c.a <= 0 && c.r + c.g + c.b <= 0) continue;
            r += c.r, g += c.g, b += c.b, n += 1;
          }
        if (n > 0) next[static_cast<size_t>(y) * w_ + x] = {r / n, g / n, b / n, 0};
      }
    px_ = std::move(next);
  }
}

void Image::premultiply() {
  for (Rgba& c : px_) c = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

void Image::blit(const Image& src, int dx, int dy) {
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      int tx = dx + x, ty = dy + y;
      if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
      at(tx, ty) = over(src.at(x, y), at(tx, ty));
    }
}

std::vector<uint8_t> Image::to_rgba8() const {
  std::vector<uint8_t> out(px_.size() * 4);
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
  for (size_t i = 0; i < px_.size(); ++i) {
    const Rgba& c = px_[i];
    uint8_t a = q(c.a), r = q(c.r), g = q(c.g), b = q(c.b);
    // A texel too faint to keep any alpha must not keep its colour either: it would glow when the
    // cell is drawn additively. (Colour bled into exactly transparent texels stays.)
    if (a == 0 && c.a > 0) r = g = b = 0;
    // Tested on the rounded bytes, so a nearly black colour such as 0.001, which rounds to 0, is
    // lifted too.
    if (a == 255 && r == 0 && g == 0 && b == 0) r = g = b = 1;
    out[i * 4 + 0] = r;
    out[i * 4 + 1] = g;
    out[i * 4 + 2] = b;
    out[i * 4 + 3] = a;
  }
  return out;
}

float sd_circle(float x, float y, float r) { return std::sqrt(x * x + y * y) - r; }

float sd_box(float x, float y, float hw, float hh) {
  float dx = std::fabs(x) - hw, dy = std::fabs(y) - hh;
  float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
  // Outside, this is the distance to the nearest side or corner; inside, the offset to the nearest
  // side. The centre of a box with half sizes 4 and 2 gives -2.
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f);
}

float sd_segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
  float l2 = bax * bax + bay * bay;
  // Clamping the projection rounds off the ends. Equal end points give h = 0, and the shape
  // becomes a disc.
  float h = l2 > 0 ? clamp01((pax * bax + pay * bay) / l2) : 0;
  float dx = pax - bax * h, dy = pay - bay * h;
  return std::sqrt(dx * dx + dy * dy) - r;
}

float sd_ellipse(float x, float y, float rx, float ry) {
  float k0 = std::sqrt((x / rx) * (x / rx) + (y / ry) * (y / ry));
  float k1 = std::sqrt((x / (rx * rx)) * (x / (rx * rx)) + (y / (ry * ry)) * (y / (ry * ry)));
  // k1 is zero at the centre, where the formula below would divide by zero.
  if (k1 <= 0) return -std::min(rx, ry);
  return k0 * (k0 - 1) / k1;
}

float sd_polygon(float x, float y, const float* v, int n) {
  float d = (x - v[0]) * (x - v[0]) + (y - v[1]) * (y - v[1]);
  float s = 1;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    float ex = v[2 * j] - v[2 * i], ey = v[2 * j + 1] - v[2 * i + 1];
    float wx = x - v[2 * i], wy = y - v[2 * i + 1];
    // Consecutive vertices must differ, or this divides by zero.
    float h = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
    float bx = wx - ex * h, by = wy - ey * h;
    d = std::min(d, bx * bx + by * by);
    bool c1 = y >= v[2 * i + 1], c2 = y < v[2 * j + 1], c3 = ex * wy > ey * wx;
    // The sign flips at each edge that spans the point's row on one side of it, so an odd count
    // means inside. The half-open row test keeps a shared vertex from counting twice.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float sd_star(float x, float y, float ro, float ri, int points, float rot) {
  std::vector<float> v(static_cast<size_t>(points) * 4);
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate every half step, 36 degrees for five points. The quarter turn
    // puts the first tip at the top, as y grows downward.
    float ang = rot - kPi / 2 + i * kPi / points;
    float r = (i % 2 == 0) ? ro : ri;
    v[2 * i] = r * std::cos(ang);
    v[2 * i + 1] = r * std::sin(ang);
  }
  return sd_polygon(x, y, v.data(), points * 2);
}

}  // namespace assetgen
