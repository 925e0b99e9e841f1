// Tileable textures: the default spell-card backgrounds, the water sheet and the landscape. Each
// is made from noise that is periodic at the image's own size, so it wraps without a seam.
#include <algorithm>
#include <cmath>

#include "asset_sink.h"
#include "noise.h"

namespace assetgen {

void make_tiles(AssetSink& out) {
  {
    Image img(256, 256);
    img.paint_all([](float x, float y) {
      float u = (x + 128) / 256.0f, v = (y + 128) / 256.0f;
      float n = periodic_fbm(u, v, 4, 4, 5, 101);
      float m = periodic_fbm(u + 0.37f, v + 0.11f, 3, 3, 4, 202);
      Rgba c = mix(rgb8(18, 8, 48), rgb8(70, 30, 130), smoothstep(0.3f, 0.8f, n));
      c = mix(c, rgb8(40, 70, 170), smoothstep(0.45f, 0.85f, m) * 0.6f);
      float star = hash01(static_cast<uint32_t>(std::floor(x + 128)), static_cast<uint32_t>(std::floor(y + 128)), 303);
      if (star > 0.996f) c = mix(c, rgb8(220, 210, 255), (star - 0.996f) / 0.004f);
      return c;
    }, 1);
    out.add_png("BackGroundDefault01.png", img);
  }
  {
    Image img(256, 256);
    img.paint_all([](float x, float y) {
      float u = (x + 128) / 256.0f, v = (y + 128) / 256.0f;
      // Diagonal light streaks: noise stretched along one axis, periodic on both.
      float n = periodic_fbm(u, v, 2, 16, 4, 404);
      float streak = std::pow(smoothstep(0.55f, 0.9f, n), 2.0f);
      float w = periodic_fbm(u, v, 8, 8, 3, 505) * 0.08f;
      float g = clamp01(streak * 0.85f + w);
      return rgb(g * 0.9f, g * 0.9f, g, 1);
    }, 1);
    out.add_png("BackGroundDefault02.png", img);
  }
  {
    Image img(512, 512);
    img.paint_all([](float x, float y) {
      float u = (x + 256) / 512.0f, v = (y + 256) / 512.0f;
      float f1, f2;
      periodic_voronoi(u + 0.03f * periodic_noise(u, v, 4, 4, 61), v, 8, 606, &f1, &f2);
      float caustic = std::pow(clamp01(1 - (f2 - f1) * 6.0f), 3.0f);
      float n = periodic_fbm(u, v, 4, 4, 4, 707);
      Rgba c = mix(rgb8(8, 30, 70), rgb8(20, 70, 130), n);
      return mix(c, rgb8(150, 210, 255), caustic * 0.6f);
    }, 1);
    out.add_png("BackGround_Default_Pool.png", img);
  }
  {
    Image img(256, 256);
    img.paint_all([](float x, float y) {
      float u = (x + 128) / 256.0f, v = (y + 128) / 256.0f;
      float n = periodic_fbm(u, v, 4, 4, 6, 808);
      float rock = smoothstep(0.55f, 0.7f, periodic_fbm(u, v, 3, 3, 4, 909));
      Rgba snow = mix(rgb8(190, 200, 220), rgb8(245, 248, 255), n);
      Rgba stone = mix(rgb8(70, 76, 96), rgb8(120, 126, 146), n);
      return mix(snow, stone, rock * 0.8f);
    }, 1);
    out.add_png("BackGround_IceMountain.png", img);
  }
}

void make_placeholders(AssetSink& out) {
  // Loaded by the system task but never drawn: a small transparent image so the load succeeds.
  out.add_png("SystemText.png", Image(16, 16));
  // Generic shapes for first-generation shot scripts that name this sheet: 8x8 cells of 32x32,
  // white on transparent.
  Image img(256, 256);
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      Rect r{col * 32 + 1, row * 32 + 1, col * 32 + 31, row * 32 + 31};
      float size = 6.0f + col * 1.2f;
      img.paint(r, [=](float x, float y) {
        float d;
        switch (row % 4) {
          case 0: d = sd_circle(x, y, size); break;
          case 1: {
            const float v[] = {0, -size * 1.2f, size, 0, 0, size * 1.2f, -size, 0};
            d = sd_polygon(x, y, v, 4);
            break;
          }
          case 2: d = std::fabs(sd_circle(x, y, size)) - 1.5f; break;
          default: d = sd_star(x, y, size * 1.2f, size * 0.5f, 5); break;
        }
        float a = fill(d, 0.6f);
        float shade = row < 4 ? 1.0f : 0.75f + 0.25f * clamp01(-d / 3);
        return rgb(shade, shade, shade, a);
      });
    }
  out.add_png("EnemyChar.png", img);
}

}  // namespace assetgen
