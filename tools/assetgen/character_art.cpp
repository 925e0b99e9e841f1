// The two built-in characters: one parametric stylised figure (capsules, circles and cloak
// polygons) in two colour themes, rendered as the in-play sprites (still, leaning left, leaning
// right, plus the option orb), the spell cut-in portraits and the player-select pictures.
#include <algorithm>
#include <cmath>

#include "asset_sink.h"
#include "noise.h"

namespace assetgen {
namespace {

struct Theme {
  Rgba cloak, cloak_dark, dress, hair, skin, accent, outline;
};

const Theme kSeran = {rgb8(40, 170, 170), rgb8(20, 90, 100), rgb8(215, 225, 235), rgb8(190, 200, 215),
                      rgb8(250, 222, 205), rgb8(90, 240, 220), rgb8(14, 22, 34)};
const Theme kTovela = {rgb8(110, 50, 170), rgb8(55, 22, 90), rgb8(238, 228, 250), rgb8(240, 200, 90),
                       rgb8(250, 222, 205), rgb8(255, 200, 60), rgb8(22, 12, 30)};
// The example scripts' boss, a lantern keeper in ember colours.
const Theme kWarden = {rgb8(170, 40, 40), rgb8(90, 18, 24), rgb8(245, 225, 200), rgb8(70, 40, 40),
                       rgb8(250, 222, 205), rgb8(255, 170, 50), rgb8(30, 10, 10)};

struct Part {
  float d;
  Rgba colour;
};

// The figure in its own units: height 1 from the hair top (y = 0) to the feet (y = 1), centred on
// x = 0. `lean` bends the lower body sideways; `front` shows the face (portraits) instead of the
// back of the head (the in-play view from behind).
class Figure {
 public:
  Figure(const Theme& t, bool front, float lean) : t_(t), front_(front), lean_(lean) {}

  // Colour at (x, y) with `px` = the size of one pixel in figure units.
  Rgba shade(float x, float y, float px) const {
    if (x < -0.45f || x > 0.45f || y < -0.05f || y > 1.05f) return {};
    const float sway = lean_ * std::max(0.0f, y - 0.3f);
    const float lx = x - sway;
    Part parts[16];
    int n = 0;
    // Cape behind everything, flaring toward the bottom.
    {
      const float v[] = {-0.13f, 0.27f, 0.13f, 0.27f, 0.33f - lean_ * 0.1f, 0.9f, -0.33f - lean_ * 0.1f, 0.9f};
      parts[n++] = {sd_polygon(lx, y, v, 4) - 0.01f, t_.cloak_dark};
    }
    // Legs.
    parts[n++] = {std::min(sd_segment(lx, y, -0.06f, 0.78f, -0.075f, 0.97f, 0.038f),
                           sd_segment(lx, y, 0.06f, 0.78f, 0.075f, 0.97f, 0.038f)),
                  t_.outline.r > 0.05f ? mix(t_.cloak_dark, rgb(0.1f, 0.1f, 0.12f), 0.5f) : t_.cloak_dark};
    // Skirt.
    {
      const float v[] = {-0.12f, 0.46f, 0.12f, 0.46f, 0.25f, 0.82f, -0.25f, 0.82f};
      parts[n++] = {sd_polygon(lx, y, v, 4) - 0.01f, t_.cloak};
    }
    // Hem band along the bottom of the skirt.
    {
      const float v[] = {-0.12f, 0.46f, 0.12f, 0.46f, 0.25f, 0.82f, -0.25f, 0.82f};
      parts[n++] = {std::max(sd_polygon(lx, y, v, 4) - 0.01f, 0.765f - y), t_.accent};
    }
    // Torso.
    {
      const float v[] = {-0.12f, 0.27f, 0.12f, 0.27f, 0.1f, 0.5f, -0.1f, 0.5f};
      parts[n++] = {sd_polygon(x - sway * 0.3f, y, v, 4) - 0.015f, t_.dress};
    }
    // Arms.
    parts[n++] = {std::min(sd_segment(x, y, -0.13f, 0.3f, -0.21f - lean_ * 0.05f, 0.54f, 0.04f),
                           sd_segment(x, y, 0.13f, 0.3f, 0.21f - lean_ * 0.05f, 0.54f, 0.04f)),
                  t_.dress};
    // Hands.
    parts[n++] = {std::min(sd_circle(x + 0.21f + lean_ * 0.05f, y - 0.56f, 0.035f),
                           sd_circle(x - 0.21f + lean_ * 0.05f, y - 0.56f, 0.035f)),
                  t_.skin};
    // Sash.
    parts[n++] = {sd_box(x - sway * 0.3f, y - 0.47f, 0.115f, 0.02f), t_.accent};
    // Head: hair from behind, or a face framed by hair from the front.
    float head = sd_circle(x, y - 0.15f, 0.125f);
    float hair = std::min(sd_ellipse(x, y - 0.14f, 0.15f, 0.145f), sd_ellipse(x, y - 0.26f, 0.16f, 0.08f));
    if (front_) {
      parts[n++] = {hair, t_.hair};
      parts[n++] = {head, t_.skin};
      float bangs = std::max(sd_ellipse(x, y - 0.08f, 0.14f, 0.08f), -(y - 0.03f));
      parts[n++] = {bangs, t_.hair};
      parts[n++] = {std::min(sd_segment(x, y, -0.125f, 0.12f, -0.14f, 0.34f, 0.03f),
                             sd_segment(x, y, 0.125f, 0.12f, 0.14f, 0.34f, 0.03f)),
                    t_.hair};
    } else {
      parts[n++] = {std::min(hair, sd_segment(x, y, 0, 0.2f, -sway * 0.5f, 0.4f, 0.065f)), t_.hair};
    }
    // Ribbon / ornament on the head.
    {
      const float l[] = {0, 0.04f, -0.12f, -0.02f, -0.1f, 0.08f};
      const float r[] = {0, 0.04f, 0.12f, -0.02f, 0.1f, 0.08f};
      parts[n++] = {std::min(sd_polygon(x, y, l, 3), sd_polygon(x, y, r, 3)) - 0.005f, t_.accent};
    }

    float silhouette = 1e9f;
    for (int i = 0; i < n; ++i) silhouette = std::min(silhouette, parts[i].d);
    const float outline_w = std::max(px * 1.1f, 0.012f);
    if (silhouette > outline_w) return {};
    Rgba c = t_.outline;
    for (int i = 0; i < n; ++i) {
      if (parts[i].d >= 0) continue;
      // Each part gets a thin inner line at its edge and light from the upper left.
      float edge = smoothstep(0.0f, outline_w * 0.9f, -parts[i].d);
      Rgba base = parts[i].colour;
      float light = clamp01(0.55f - x * 1.2f - (y - 0.5f) * 0.5f);
      base = mix({base.r * 0.78f, base.g * 0.78f, base.b * 0.78f, 1}, base, light * 0.6f + 0.4f);
      c = mix(mix(t_.outline, base, 0.35f), base, edge);
    }
    // Face details.
    if (front_ && head < 0) {
      float eyes = std::min(sd_ellipse(x - 0.05f, y - 0.17f, 0.018f, 0.028f), sd_ellipse(x + 0.05f, y - 0.17f, 0.018f, 0.028f));
      if (eyes < 0) c = mix(t_.outline, t_.accent, 0.35f);
      float glint = std::min(sd_circle(x - 0.056f, y - 0.16f, 0.007f), sd_circle(x + 0.044f, y - 0.16f, 0.007f));
      if (glint < 0) c = rgb(1, 1, 1);
      float mouth = sd_segment(x, y, -0.015f, 0.235f, 0.015f, 0.235f, 0.004f);
      if (mouth < 0) c = mix(c, rgb8(190, 90, 90), 0.8f);
    }
    c.a = fill(silhouette - outline_w, px * 0.6f);
    return c;
  }

 private:
  Theme t_;
  bool front_;
  float lean_;
};

// Renders the figure into `r` with its top at `top` (pixels below the rectangle's top) and the given
// height in pixels.
void draw_figure(Image& img, const Rect& r, const Figure& f, float top, float height, float xoff = 0) {
  const float px = 1.0f / height;
  const float half_h = r.height() / 2.0f;
  img.paint(r, [&](float x, float y) { return f.shade((x - xoff) / height, (y + half_h - top) / height, px); },
            height > 100 ? 3 : 4);
}

Rgba glow_orb(float x, float y, Rgba c) {
  float r = std::sqrt(x * x + y * y) / 6.6f;
  float v = std::pow(clamp01(1 - r), 1.4f);
  Rgba col = mix(c, rgb(1, 1, 1), clamp01(1 - r * 2.2f));
  return {col.r * v, col.g * v, col.b * v, v};
}

void player_sheet(AssetSink& out, const char* name, const Theme& t, Rect option) {
  Image img(64, 256);
  const float lean[3] = {0.0f, -0.16f, 0.16f};
  for (int i = 0; i < 3; ++i) draw_figure(img, {1, 1 + 48 * i, 47, 48 + 48 * i}, Figure(t, false, lean[i]), 1.5f, 43.0f);
  img.bleed_into_transparent();
  // The option is drawn additively: nothing may remain in the transparent texels around it.
  for (int y = 150; y < 256; ++y)
    for (int x = 0; x < 64; ++x) img.at(x, y) = {};
  img.paint(option, [&](float x, float y) { return glow_orb(x, y, t.accent); });
  out.add_png(name, img);
}

// An enemy faces the player: the figure from the front, still, in one cell.
void enemy_sprite(AssetSink& out, const char* name, const Theme& t) {
  Image img(64, 64);
  draw_figure(img, {1, 1, 63, 63}, Figure(t, true, 0.0f), 2.0f, 58.0f);
  img.bleed_into_transparent();
  out.add_png(name, img);
}

void portrait(AssetSink& out, const char* name, const Theme& t, int w, int h, float top, float height, float xoff,
              uint32_t seed) {
  Image img(w, h);
  // A faint glow of the theme colour behind the figure, fading out before the borders.
  img.paint({1, 1, w - 1, h - 1}, [&](float x, float y) {
    float dx = (x - xoff) / (height * 0.3f), dy = (y - (top + height * 0.4f - h / 2.0f)) / (height * 0.6f);
    float r = std::sqrt(dx * dx + dy * dy);
    float n = periodic_fbm((x + w) / w, (y + h) / h, 4, 4, 3, seed);
    Rgba c = t.accent;
    c.a = std::pow(clamp01(1 - r), 2.0f) * (0.25f + 0.15f * n);
    return c;
  }, 1);
  draw_figure(img, {1, 1, w - 1, h - 1}, Figure(t, true, 0.0f), top, height, xoff);
  img.bleed_into_transparent();
  out.add_png(name, img);
}

}  // namespace

void make_character_art(AssetSink& out) {
  player_sheet(out, "STG_Player01.png", kSeran, {2, 162, 17, 177});
  player_sheet(out, "STG_Player11.png", kTovela, {1, 162, 16, 177});
  // Cut-ins: 256x384, standing on the bottom edge.
  portrait(out, "CutIn_PlayerChar01.png", kSeran, 256, 384, 12.0f, 368.0f, 0.0f, 41);
  portrait(out, "CutIn_PlayerChar11.png", kTovela, 256, 384, 12.0f, 368.0f, 0.0f, 43);
  // Select pictures: the figure in the left half (x < 270), the menu text is on the right.
  portrait(out, "Select_Player01.png", kSeran, 512, 512, 50.0f, 400.0f, -128.0f, 45);
  portrait(out, "Select_Player11.png", kTovela, 512, 512, 50.0f, 400.0f, -128.0f, 47);
  // The example boss: its sprite and the portrait its cut-in, dialogue and catalogue picture show.
  enemy_sprite(out, "STG_Warden.png", kWarden);
  portrait(out, "CutIn_Warden.png", kWarden, 256, 384, 12.0f, 368.0f, 0.0f, 49);
}

}  // namespace assetgen
