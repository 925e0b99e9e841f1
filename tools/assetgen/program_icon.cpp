// The program icon, 64 x 64: a night-blue orb with a pale rim, a ring of twelve glowing bullets and a
// bright eight-pointed star in the middle. It is built into the executable, not into the pack.
#include <cmath>

#include "asset_sink.h"

namespace assetgen {

Image make_program_icon() {
  Image img(64, 64);
  // The orb, lit from the upper left, with a thin rim.
  img.paint_all([](float x, float y) {
    const float d = sd_circle(x, y, 30.5f);
    const float a = fill(d, 0.6f);
    if (a <= 0) return Rgba{};
    const float r = std::sqrt((x + 8) * (x + 8) + (y + 8) * (y + 8));
    Rgba col = mix(rgb8(70, 52, 160), rgb8(14, 12, 46), smoothstep(0.0f, 40.0f, r));
    col = mix(col, rgb8(200, 186, 255), fill(std::fabs(d + 1.3f) - 0.7f, 0.5f));
    col.a = a;
    return col;
  });
  // Twelve bullets on a ring, alternating rose and cyan, each with a white core and a soft glow.
  img.paint_all([](float x, float y) {
    Rgba out{};
    for (int k = 0; k < 12; ++k) {
      const float angle = k * (2 * kPi / 12) + kPi / 12;
      const float bx = 21.0f * std::cos(angle), by = 21.0f * std::sin(angle);
      const float d = sd_circle(x - bx, y - by, 3.4f);
      if (d > 3.0f) continue;
      const Rgba hue = k % 2 ? rgb8(90, 230, 255) : rgb8(255, 110, 190);
      Rgba col = mix(hue, rgb(1, 1, 1), fill(sd_circle(x - bx, y - by, 1.6f), 0.7f));
      col.a = std::fmax(fill(d, 0.5f), 0.45f * (1 - smoothstep(0.0f, 3.0f, d)));
      out = over(col, out);
    }
    return out;
  });
  // The star: a white heart fading to gold at its points.
  img.paint_all([](float x, float y) {
    const float d = sd_star(x, y, 14.5f, 5.2f, 8, kPi / 8);
    const float a = fill(d, 0.5f);
    const float glow = 0.5f * (1 - smoothstep(0.0f, 4.0f, d));
    if (a <= 0 && glow <= 0) return Rgba{};
    Rgba col = mix(rgb8(255, 200, 90), rgb(1, 1, 1), smoothstep(0.0f, 3.5f, -d));
    col.a = std::fmax(a, glow);
    return col;
  });
  return img;
}

}  // namespace assetgen
