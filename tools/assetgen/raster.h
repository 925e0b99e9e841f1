#pragma once
// Floating-point RGBA canvas with straight alpha, supersampled painting and the final 8-bit
// conversion that keeps opaque pure black out of the art (the engine keys it to transparent).
#include <cmath>
#include <cstdint>
#include <vector>

namespace assetgen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

inline Rgba rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
inline Rgba rgb8(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float mix(float a, float b, float t) { return a + (b - a) * t; }
inline Rgba mix(const Rgba& a, const Rgba& b, float t) {
  return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}
inline float smoothstep(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
// Straight-alpha "over".
Rgba over(const Rgba& top, const Rgba& bottom);

struct Rect {
  int left, top, right, bottom;  // right and bottom exclusive
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

class Image {
 public:
  Image(int w, int h, Rgba fill = {});
  int width() const { return w_; }
  int height() const { return h_; }
  Rgba& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Rgba& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

  // Evaluates `shader(x, y)` (pixel coordinates relative to the rectangle's centre) on a
  // supersampled grid inside `r`, averages it with premultiplied weights and composites it over
  // what is there. Pixels outside `r` are never touched.
  template <class Shader>
  void paint(const Rect& r, Shader&& shader, int ss = 4) {
    const float cx = (r.left + r.right) * 0.5f, cy = (r.top + r.bottom) * 0.5f;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        float pr = 0, pg = 0, pb = 0, pa = 0;
        for (int sy = 0; sy < ss; ++sy)
          for (int sx = 0; sx < ss; ++sx) {
            float fx = x + (sx + 0.5f) / ss - cx, fy = y + (sy + 0.5f) / ss - cy;
            Rgba c = shader(fx, fy);
            pr += c.r * c.a;
            pg += c.g * c.a;
            pb += c.b * c.a;
            pa += c.a;
          }
        const float n = static_cast<float>(ss * ss);
        Rgba s{0, 0, 0, pa / n};
        if (pa > 0) s = {pr / pa, pg / pa, pb / pa, pa / n};
        at(x, y) = over(s, at(x, y));
      }
  }
  void paint_all(auto&& shader, int ss = 4) { paint(Rect{0, 0, w_, h_}, shader, ss); }

  // Replaces the colour of fully transparent texels by the colour of their nearest visible
  // neighbours, so linear filtering of alpha-blended sprites shows no dark fringe.
  void bleed_into_transparent(int passes = 3);
  // Multiplies RGB by alpha: for cells that are also drawn additively, colour must fade to black
  // exactly where alpha fades.
  void premultiply();
  void blit(const Image& src, int dx, int dy);  // composite src over this at (dx, dy)

  // 8-bit RGBA bytes. Opaque pure black becomes (1,1,1,255) so that it survives the colour key.
  std::vector<uint8_t> to_rgba8() const;

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

// Signed distances (negative inside), in pixels.
float sd_circle(float x, float y, float r);
float sd_box(float x, float y, float hw, float hh);
float sd_segment(float x, float y, float ax, float ay, float bx, float by, float r);
float sd_ellipse(float x, float y, float rx, float ry);  // a good approximation near the edge
float sd_polygon(float x, float y, const float* xy, int n);
float sd_star(float x, float y, float r_out, float r_in, int points, float rot = 0);
// Anti-aliased coverage of a signed distance for one sample with a soft width (in pixels).
inline float fill(float d, float soft = 0.5f) { return clamp01(0.5f - d / (2 * soft)); }

constexpr float kPi = 3.14159265358979323846f;

}  // namespace assetgen
