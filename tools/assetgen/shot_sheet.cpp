// img\Shot.png: the 96 built-in bullet cells (12 shapes x 8 colours) at the rectangles the shot
// classes sample, plus the delay flash and the built-in player shots. Every cell is drawn both
// alpha-blended and additively, so the sheet is stored premultiplied-looking on transparent black.
#include <algorithm>
#include <cmath>

#include "asset_sink.h"

namespace assetgen {
namespace {

// red, green, blue, yellow, purple, aqua, white, orange
const Rgba kPalette[8] = {rgb8(235, 40, 40),  rgb8(40, 220, 70),  rgb8(50, 90, 255),   rgb8(250, 230, 40),
                          rgb8(180, 60, 250), rgb8(40, 220, 230), rgb8(235, 235, 235), rgb8(255, 140, 30)};

enum class Shape { Round, Grain, Arrow, Orb, Ring, Dart, Needle, Pellet, Crystal, Capsule, Teardrop };

struct Group {
  Shape shape;
  int top, bottom;
  int x[8][2];  // left, right per colour in palette order
};

const Group kGroups[] = {
    {Shape::Round, 1, 20, {{1, 20}, {21, 40}, {41, 60}, {61, 80}, {81, 100}, {101, 120}, {122, 141}, {142, 161}}},
    {Shape::Grain, 22, 40, {{2, 11}, {15, 23}, {30, 39}, {44, 53}, {58, 67}, {73, 82}, {87, 96}, {100, 110}}},
    {Shape::Arrow, 41, 62, {{1, 20}, {21, 40}, {41, 60}, {61, 80}, {81, 100}, {101, 120}, {121, 140}, {141, 160}}},
    {Shape::Orb, 64, 90, {{1, 27}, {29, 55}, {57, 83}, {85, 111}, {113, 139}, {141, 167}, {169, 195}, {197, 223}}},
    {Shape::Ring, 94, 114, {{1, 21}, {22, 42}, {44, 64}, {66, 86}, {88, 108}, {110, 130}, {132, 152}, {154, 174}}},
    {Shape::Dart, 117, 135, {{1, 14}, {16, 29}, {32, 45}, {48, 61}, {64, 77}, {80, 93}, {96, 109}, {112, 125}}},
    {Shape::Needle, 140, 158, {{2, 12}, {16, 26}, {30, 40}, {44, 54}, {58, 68}, {72, 82}, {86, 96}, {100, 110}}},
    {Shape::Pellet, 161, 170, {{2, 11}, {13, 22}, {24, 33}, {35, 44}, {46, 55}, {57, 66}, {68, 77}, {79, 88}}},
    {Shape::Crystal, 133, 162,
     {{477, 510}, {443, 476}, {409, 442}, {375, 408}, {341, 374}, {307, 340}, {273, 306}, {239, 272}}},
    {Shape::Capsule, 164, 197,
     {{494, 509}, {477, 492}, {460, 475}, {443, 458}, {426, 441}, {409, 424}, {392, 407}, {375, 390}}},
    {Shape::Teardrop, 200, 218,
     {{500, 510}, {488, 498}, {476, 486}, {464, 474}, {452, 462}, {440, 450}, {428, 438}, {416, 426}}},
};

const Rect kBig[8] = {{448, 1, 511, 64},   {385, 1, 448, 64},   {322, 1, 385, 64},   {448, 64, 511, 127},
                      {385, 64, 448, 127}, {322, 64, 385, 127}, {259, 1, 322, 64},   {259, 64, 322, 127}};

// Signed distance of a shape inside a w x h cell, centred, pointing up, with a 1-px margin.
float shape_distance(Shape s, float x, float y, float w, float h) {
  const float hw = w / 2 - 1.1f, hh = h / 2 - 1.1f;
  switch (s) {
    case Shape::Round:
    case Shape::Orb:
    case Shape::Pellet:
      return sd_circle(x, y, std::min(hw, hh));
    case Shape::Grain:
      return sd_ellipse(x, y, hw, hh);
    case Shape::Ring:
      return std::fabs(sd_circle(x, y, std::min(hw, hh) - 2.2f)) - 2.2f;
    case Shape::Arrow: {
      const float v[] = {0, -hh, hw, hh * 0.55f, 0, hh * 0.15f, -hw, hh * 0.55f};
      return sd_polygon(x, y, v, 4) - 0.6f;
    }
    case Shape::Dart: {
      const float v[] = {0, -hh, hw, hh * 0.25f, 0, hh, -hw, hh * 0.25f};
      return sd_polygon(x, y, v, 4) - 0.3f;
    }
    case Shape::Needle: {
      const float v[] = {0, -hh, hw * 0.8f, 0, 0, hh, -hw * 0.8f, 0};
      return sd_polygon(x, y, v, 4);
    }
    case Shape::Crystal: {
      const float v[] = {0, -hh, hw, -hh * 0.2f, hw * 0.55f, hh, -hw * 0.55f, hh, -hw, -hh * 0.2f};
      return sd_polygon(x, y, v, 5);
    }
    case Shape::Capsule:
      return sd_segment(x, y, 0, -hh + hw, 0, hh - hw, hw);
    case Shape::Teardrop: {
      const float r = hw;
      const float v[] = {0, -hh, r * 0.95f, hh - r * 1.3f, -r * 0.95f, hh - r * 1.3f};
      return std::min(sd_circle(x, y - (hh - r), r), sd_polygon(x, y, v, 3));
    }
  }
  return 1e9f;
}

// A coloured body with a darker rim and a white core; depth is how far inside the shape the core
// begins (pixels).
Rgba bullet_texel(float d, float core_depth, const Rgba& c) {
  float a = fill(d, 0.6f);
  if (a <= 0) return {};
  float core = smoothstep(core_depth * 0.6f, core_depth * 1.4f, -d);
  Rgba rim = {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, 1};
  Rgba body = mix(rim, c, smoothstep(0, 1.5f, -d));
  Rgba col = mix(body, rgb(1, 1, 1), core * 0.92f);
  col.a = a;
  return col;
}

float core_depth(Shape s, float w, float h) {
  float m = std::min(w, h);
  switch (s) {
    case Shape::Ring: return 1.1f;
    case Shape::Orb: return m * 0.18f;
    case Shape::Pellet: return 1.2f;
    default: return std::max(1.2f, m * 0.16f);
  }
}

void glow(Image& img, const Rect& r, Rgba c, float radius, float core, float power) {
  img.paint(r, [&](float x, float y) {
    float d = std::sqrt(x * x + y * y) / radius;
    float a = std::pow(clamp01(1 - d), power);
    Rgba col = mix(c, rgb(1, 1, 1), clamp01(1 - d / core));
    col.a = a;
    return col;
  });
}

}  // namespace

void make_shot_sheet(AssetSink& out) {
  Image img(512, 256);
  for (const Group& g : kGroups)
    for (int c = 0; c < 8; ++c) {
      Rect r{g.x[c][0], g.top, g.x[c][1], g.bottom};
      float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
      float depth = core_depth(g.shape, w, h);
      img.paint(r, [&](float x, float y) { return bullet_texel(shape_distance(g.shape, x, y, w, h), depth, kPalette[c]); });
    }
  // Big orbs are always additive: a glow that reaches black before the touching cell borders.
  for (int c = 0; c < 8; ++c)
    img.paint(kBig[c], [&](float x, float y) {
      float d = std::sqrt(x * x + y * y);
      float body = fill(d - 19.0f, 1.0f);
      float halo = std::pow(clamp01(1 - (d - 17.0f) / 13.0f), 2.0f) * 0.85f;
      float a = std::max(body, halo) * clamp01((31.0f - d) / 1.5f);
      Rgba col = mix(kPalette[c], rgb(1, 1, 1), smoothstep(13.0f, 5.0f, d));
      col.a = a;
      return col;
    });

  // Delay flash and laser origin glow: soft white, tinted by the vertex colour.
  glow(img, {3, 224, 32, 253}, rgb(1, 1, 1), 14.0f, 0.3f, 1.6f);
  // Type B option needle (grey tinted), pointing up.
  img.paint({15, 185, 23, 212}, [](float x, float y) {
    const float v[] = {0, -12.5f, 2.6f, 0, 0, 12.5f, -2.6f, 0};
    float d = sd_polygon(x, y, v, 4);
    return bullet_texel(d, 0.9f, rgb8(170, 220, 255));
  });
  // Homing amulet: a disc with a ring and a cross, readable at any rotation.
  img.paint({32, 185, 52, 205}, [](float x, float y) {
    float disc = sd_circle(x, y, 8.6f);
    float ring = std::fabs(sd_circle(x, y, 6.0f)) - 0.9f;
    float cross = std::min(sd_box(x, y, 0.9f, 4.5f), sd_box(x, y, 4.5f, 0.9f));
    Rgba base = rgb8(255, 120, 150);
    Rgba col = mix(base, rgb(1, 1, 1), std::max(fill(ring, 0.5f), fill(cross, 0.5f)) * 0.9f);
    col.a = fill(disc, 0.6f);
    return col;
  });
  // Second character's main shot: a violet bolt pointing up.
  img.paint({54, 185, 71, 216}, [](float x, float y) {
    const float v[] = {0, -14.5f, 6.5f, 6, 0, 14.5f, -6.5f, 6};
    return bullet_texel(sd_polygon(x, y, v, 4), 2.2f, rgb8(200, 120, 255));
  });
  // Missiles pointing up: a warm body with a bright nose.
  auto missile = [&](const Rect& r, float bw, Rgba c) {
    float hh = r.height() / 2.0f - 1.5f;
    img.paint(r, [=](float x, float y) {
      float body = sd_segment(x, y, 0, -hh + bw, 0, hh - bw * 0.6f, bw);
      const float fin[] = {0, hh * 0.2f, bw * 1.9f, hh, -bw * 1.9f, hh};
      float d = std::min(body, sd_polygon(x, y, fin, 3) + 0.5f);
      return bullet_texel(d, 1.6f, c);
    });
  };
  missile({73, 185, 101, 218}, 6.0f, rgb8(255, 170, 60));
  missile({103, 186, 123, 236}, 5.0f, rgb8(255, 120, 60));
  // Beam strip: a vertical glow with a bright middle column, slightly fading to the far (top) end.
  img.paint({126, 184, 161, 217}, [](float x, float y) {
    float across = std::exp(-(x * x) / (2 * 5.5f * 5.5f));
    float centre = std::exp(-(x * x) / (2 * 1.6f * 1.6f));
    float along = 0.85f + 0.15f * clamp01((y + 16.5f) / 10.0f);
    float edge = clamp01((16.8f - std::fabs(x)) / 1.5f);
    Rgba col = mix(rgb8(120, 200, 255), rgb(1, 1, 1), centre);
    col.a = std::min(1.0f, across * along * 1.1f) * edge;
    return col;
  });
  // Burst shot: a round glow with a star core.
  img.paint({162, 186, 190, 220}, [](float x, float y) {
    float d = std::sqrt(x * x + y * y);
    float star = fill(sd_star(x, y, 11.5f, 4.5f, 4), 0.7f);
    float halo = std::pow(clamp01(1 - d / 13.5f), 1.8f);
    Rgba col = mix(rgb8(255, 200, 90), rgb(1, 1, 1), star);
    col.a = std::max(star, halo);
    return col;
  });

  img.premultiply();
  out.add_png("Shot.png", img);
}

}  // namespace assetgen
