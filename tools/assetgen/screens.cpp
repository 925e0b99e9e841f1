// Full-screen images: the play frame (STG_Frame.png), the title (Title.png) and the menu backdrop
// (Menu01.png). All 640x480 and opaque, with no pure black anywhere.
#include <algorithm>
#include <cmath>

#include "asset_sink.h"
#include "noise.h"
#include "stroke_font.h"

namespace assetgen {
namespace {

constexpr int kFieldL = 32, kFieldT = 16, kFieldR = 416, kFieldB = 464;

Rgba frame_texel(float px, float py) {
  // Deep indigo stone with a soft diagonal sheen and fine noise.
  float n = periodic_fbm(px / 640.0f, py / 480.0f, 16, 12, 4, 11);
  float sheen = 0.5f + 0.5f * std::sin((px + py) * 0.004f);
  Rgba base = mix(rgb8(22, 20, 48), rgb8(44, 38, 84), n * 0.6f + sheen * 0.25f);
  // A faint emblem and the program's name in the free lower right.
  {
    float ex = px - 530, ey = py - 345, r = std::sqrt(ex * ex + ey * ey);
    float ring = std::max(std::exp(-std::pow((r - 72) / 1.2f, 2.0f)), std::exp(-std::pow((r - 62) / 0.9f, 2.0f)) * 0.7f);
    float hex = 1e9f;
    for (int k = 0; k < 6; ++k) {
      float a0 = k * kPi / 3, a1 = a0 + 2 * kPi / 3;
      hex = std::min(hex, sd_segment(ex, ey, 60 * std::sin(a0), -60 * std::cos(a0), 60 * std::sin(a1), -60 * std::cos(a1), 0.6f));
    }
    float glow = 0.25f * std::exp(-std::pow((r - 67) / 10.0f, 2.0f));
    base = mix(base, rgb8(150, 130, 230), std::max({ring * 0.45f, fill(hex, 0.7f) * 0.3f, glow}));
    const char* word = "SORVANE";
    float lx = px - 463, ly = py - 430;
    if (lx > -4 && lx < 140 && ly > -4 && ly < 18) {
      float best = 1e9f;
      for (int i = 0; i < 7; ++i) best = std::min(best, glyph_distance(word[i], (lx - i * 19.5f) / 14.0f, ly / 14.0f) * 14.0f);
      base = mix(base, rgb8(200, 190, 255), fill(best - 1.1f, 0.6f) * 0.8f);
    }
  }
  // Score-board calm panel.
  if (px >= 426 && px < 634 && py >= 44 && py < 256) {
    base = mix(rgb8(18, 18, 40), rgb8(26, 26, 56), n * 0.4f);
    float bx = std::min({px - 426, 633 - px, py - 44, 255 - py});
    if (bx < 1.5f) base = rgb8(150, 140, 210);
    else if (bx < 3.0f) base = rgb8(60, 56, 110);
  }
  // Field bevel: a light inner line and a dark outer line around the hole.
  float dx = std::max({kFieldL - px, px - (kFieldR - 1), 0.0f});
  float dy = std::max({kFieldT - py, py - (kFieldB - 1), 0.0f});
  float dist = std::max(dx, dy);
  if (dist > 0 && dist <= 2) base = rgb8(200, 190, 255);
  else if (dist > 2 && dist <= 5) base = mix(rgb8(90, 80, 150), base, (dist - 2) / 3);
  return base;
}

}  // namespace

void make_screen_frame(AssetSink& out) {
  Image img(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      bool field = x >= kFieldL && x < kFieldR && y >= kFieldT && y < kFieldB;
      if (field) {
        // Opaque dark backdrop behind the half-transparent capture of the stage clear.
        float n = periodic_fbm(x / 384.0f, y / 448.0f, 6, 7, 3, 23);
        float grid = (x % 32 == 0 || y % 32 == 0) ? 0.04f : 0.0f;
        img.at(x, y) = mix(rgb8(6, 6, 18), rgb8(20, 16, 44), n * 0.7f + grid);
      } else {
        img.at(x, y) = frame_texel(x + 0.5f, y + 0.5f);
      }
    }
  out.add_png("STG_Frame.png", img);
}

void make_backdrops(AssetSink& out) {
  {
    Image title(640, 480);
    title.paint_all([](float x, float y) {
      float px = x + 320, py = y + 240;
      float t = py / 480.0f;
      Rgba sky = mix(rgb8(10, 12, 40), rgb8(40, 20, 70), t * t);
      float cloud = periodic_fbm(px / 640.0f, py / 480.0f, 4, 3, 5, 5);
      sky = mix(sky, rgb8(70, 50, 120), smoothstep(0.55f, 0.85f, cloud) * 0.5f * clamp01(px / 640.0f));
      // Stars: at most one per 8x8 cell, small and round, fainter on the left where the menu sits.
      {
        uint32_t cx = static_cast<uint32_t>(px / 8), cy = static_cast<uint32_t>(py / 8);
        float h = hash01(cx, cy, 7);
        if (h > 0.9f) {
          float sx = cx * 8 + 1.5f + 5 * hash01(cx, cy, 8), sy = cy * 8 + 1.5f + 5 * hash01(cx, cy, 9);
          float rad = 0.5f + 1.1f * (h - 0.9f) / 0.1f;
          float d = std::sqrt((px - sx) * (px - sx) + (py - sy) * (py - sy));
          float bright = std::exp(-d * d / (rad * rad)) * (px < 320 ? 0.45f : 1.0f);
          sky = mix(sky, rgb8(230, 230, 255), bright * 0.8f);
        }
      }
      // A dark ridge of distant mountains along the bottom, with a faint rim of light.
      {
        float ridge = 400 - 70 * periodic_fbm(px / 640.0f, 0.5f, 5, 1, 4, 13) + 0.04f * (px - 320);
        if (py > ridge) sky = mix(rgb8(12, 10, 30), rgb8(6, 6, 18), clamp01((py - ridge) / 80));
        sky = mix(sky, rgb8(120, 100, 200), std::exp(-std::pow((py - ridge) / 1.2f, 2.0f)) * 0.35f);
      }
      // Wordmark in the upper right.
      const char* word = "SORVANE";
      float lx = px - 300, ly = py - 60;
      if (lx >= -10 && lx < 330 && ly >= -10 && ly < 60) {
        float best = 1e9f;
        for (int i = 0; i < 7; ++i) {
          float u = (lx - i * 46.0f) / 36.0f, v = ly / 44.0f;
          if (u < -0.5f || u > 1.5f) continue;
          best = std::min(best, glyph_distance(word[i], u, v) * 44.0f);
        }
        float glow = std::exp(-best * best / 60.0f) * 0.5f;
        sky = mix(sky, rgb8(150, 120, 255), glow);
        sky = mix(sky, rgb8(240, 235, 255), fill(best - 2.6f, 0.8f));
      }
      // A thin arc under the wordmark.
      float ar = std::sqrt((px - 470) * (px - 470) + (py - 900) * (py - 900));
      sky = mix(sky, rgb8(180, 160, 255), std::exp(-std::pow((ar - 780) / 1.5f, 2.0f)) * 0.5f * clamp01((px - 280) / 80));
      return sky;
    }, 1);
    out.add_png("Title.png", title);
  }
  {
    Image menu(640, 480);
    menu.paint_all([](float x, float y) {
      float px = x + 320, py = y + 240;
      float t = (px + py) / 1120.0f;
      Rgba c = mix(rgb8(16, 18, 44), rgb8(34, 22, 56), t);
      float n = periodic_fbm(px / 640.0f, py / 480.0f, 5, 4, 4, 9);
      c = mix(c, rgb8(44, 40, 80), n * 0.35f);
      // Faint concentric geometry toward the lower right.
      float r = std::sqrt((px - 560) * (px - 560) + (py - 400) * (py - 400));
      float rings = std::pow(std::fabs(std::sin(r * 0.045f)), 40.0f) * 0.12f;
      c = mix(c, rgb8(120, 110, 200), rings);
      return c;
    }, 1);
    out.add_png("Menu01.png", menu);
  }
}

}  // namespace assetgen
