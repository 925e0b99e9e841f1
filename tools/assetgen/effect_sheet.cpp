// img\Effect.png: additive effect sprites, white on black, tinted by the effect objects.
#include <algorithm>
#include <cmath>

#include "asset_sink.h"

namespace assetgen {

void make_effect_sheet(AssetSink& out) {
  Image img(256, 256);
  auto grey = [](float v) { return rgb(clamp01(v), clamp01(v), clamp01(v), clamp01(v)); };
  // Soft ring with an inner glow; smooth enough to survive 18x magnification.
  img.paint({1, 1, 63, 63}, [&](float x, float y) {
    float r = std::sqrt(x * x + y * y);
    float ring = std::exp(-std::pow((r - 22.0f) / 5.0f, 2.0f));
    float inner = 0.35f * std::pow(clamp01(1 - r / 24.0f), 1.5f);
    return grey((ring + inner) * clamp01((30.5f - r) / 4.0f));
  });
  // Flash: round glow with faint rays.
  img.paint({64, 1, 127, 64}, [&](float x, float y) {
    float r = std::sqrt(x * x + y * y) / 30.0f;
    float ang = std::atan2(y, x);
    float rays = 0.25f * std::pow(std::fabs(std::cos(ang * 6)), 8.0f) * clamp01(1 - r);
    return grey((std::pow(clamp01(1 - r), 2.5f) + rays) * clamp01((1 - r) * 8));
  });
  // Spark: teardrop pointing up.
  img.paint({1, 64, 14, 85}, [&](float x, float y) {
    const float v[] = {0, -9.5f, 3.5f, 3.5f, -3.5f, 3.5f};
    float d = std::min(sd_circle(x, y - 4.5f, 3.8f), sd_polygon(x, y, v, 3));
    float core = clamp01(-d / 2.5f);
    return grey(fill(d, 1.0f) * (0.45f + 0.55f * core));
  });
  // Streak: thin line pointing up, brightest at the head.
  img.paint({1, 85, 18, 113}, [&](float x, float y) {
    float d = sd_segment(x, y, 0, -11.5f, 0, 12.0f, 1.3f);
    float along = clamp01((12.0f - y) / 24.0f);
    float halo = std::exp(-x * x / 6.0f) * 0.3f * clamp01((13.0f - std::fabs(y)) / 2.0f);
    return grey(std::max(fill(d, 0.8f) * (0.3f + 0.7f * along), halo * along));
  });
  // Concentration particle: soft ring with four faint spokes.
  img.paint({1, 128, 128, 255}, [&](float x, float y) {
    float r = std::sqrt(x * x + y * y);
    float ring = std::exp(-std::pow((r - 48.0f) / 6.0f, 2.0f));
    float spokes = 0.35f * std::exp(-std::pow(std::min(std::fabs(x), std::fabs(y)) / 1.8f, 2.0f)) * clamp01(1 - r / 58.0f);
    return grey((ring + spokes + 0.15f * clamp01(1 - r / 20.0f)) * clamp01((61.5f - r) / 3.0f));
  });
  out.add_png("Effect.png", img);
}

}  // namespace assetgen
