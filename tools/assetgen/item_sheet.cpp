// img\Item.png: the four collectable items (alpha-blended, hue in the art) and the white marker
// arrow that is tinted per item when the item is above the field.
#include <cmath>

#include "asset_sink.h"

namespace assetgen {
namespace {

// A faceted gem: dark outline, a diagonal light from the upper left, a bright glint.
void gem(Image& img, const Rect& r, Rgba c) {
  img.paint(r, [=](float x, float y) {
    const float v[] = {0, -6.6f, 6.6f, 0, 0, 6.6f, -6.6f, 0};
    float d = sd_polygon(x, y, v, 4) - 0.4f;
    float a = fill(d, 0.5f);
    if (a <= 0) return Rgba{};
    float light = clamp01(0.55f - (x + y) * 0.06f);
    Rgba dark = {c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1};
    Rgba col = mix(dark, c, smoothstep(0.0f, 1.6f, -d));
    col = mix(col, rgb(1, 1, 1), light * 0.55f * smoothstep(1.0f, 2.5f, -d));
    float glint = fill(sd_circle(x + 2.2f, y + 2.2f, 1.3f), 0.6f);
    col = mix(col, rgb(1, 1, 1), glint);
    // facet lines
    float facet = std::fmin(std::fabs(x), std::fabs(y));
    col = mix(col, {col.r * 0.8f, col.g * 0.8f, col.b * 0.8f, 1}, fill(facet - 0.3f, 0.4f) * 0.5f);
    col.a = a;
    return col;
  });
}

}  // namespace

void make_item_sheet(AssetSink& out) {
  Image img(128, 64);
  gem(img, {1, 1, 16, 16}, rgb8(243, 60, 220));   // extra life
  gem(img, {20, 1, 35, 16}, rgb8(40, 230, 120));  // bomb
  gem(img, {1, 20, 16, 35}, rgb8(70, 80, 255));   // point
  // Bonus item: a small pale-yellow star.
  img.paint({20, 20, 35, 35}, [](float x, float y) {
    float d = sd_star(x, y, 6.6f, 3.0f, 5);
    float a = fill(d - 0.3f, 0.5f);
    Rgba col = mix(rgb8(150, 120, 30), rgb8(255, 245, 160), smoothstep(0.0f, 1.4f, -d));
    col = mix(col, rgb(1, 1, 1), fill(sd_circle(x, y, 1.5f), 0.6f));
    col.a = a;
    return col;
  });
  // Marker: a white upward chevron with a grey outline, tinted per item.
  img.paint({112, 1, 126, 11}, [](float x, float y) {
    const float v[] = {0, -4.2f, 6.0f, 2.2f, 3.6f, 4.0f, 0, 0.6f, -3.6f, 4.0f, -6.0f, 2.2f};
    float d = sd_polygon(x, y, v, 6);
    Rgba col = mix(rgb8(110, 110, 110), rgb(1, 1, 1), smoothstep(0.0f, 1.0f, -d));
    col.a = fill(d - 0.5f, 0.5f);
    return col;
  });
  img.bleed_into_transparent();
  out.add_png("Item.png", img);
}

}  // namespace assetgen
