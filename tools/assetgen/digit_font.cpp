// img\Font.png: ten digits of 35x31 at x = 36d. They are squeezed to 1:2 and drawn with point
// sampling in opaque mode on the score board, so the glyphs are pre-stretched horizontally, white
// with a dark outline, and their alpha is strictly 0 or 255.
#include <cmath>

#include "asset_sink.h"
#include "stroke_font.h"

namespace assetgen {

void make_digit_font(AssetSink& out) {
  Image img(512, 32);
  for (int d = 0; d < 10; ++d) {
    Rect cell{36 * d, 0, 36 * d + 35, 31};
    // Glyph box inside the cell, leaving room for the outline and a transparent first row/column.
    const float gx = 9.0f, gw = 17.0f, gy = 5.5f, gh = 20.0f;
    img.paint(cell, [&](float x, float y) {
      float px = x + 17.5f, py = y + 15.5f;  // back to cell pixels
      float u = (px - gx) / gw, v = (py - gy) / gh;
      // Distance in vertical pixels; x is stretched so vertical strokes are about 6 px wide.
      float dist = glyph_distance(static_cast<char>('0' + d), u, v, 2.1f * gh / gw) * gh;
      if (dist < 1.7f) return rgb(1, 1, 1);
      if (dist < 3.7f) return rgb8(24, 20, 40);
      return Rgba{};
    });
  }
  // Binary alpha: supersampled edges are snapped to fully visible or fully transparent.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      Rgba& c = img.at(x, y);
      c.a = c.a >= 0.5f ? 1.0f : 0.0f;
      if (c.a == 0) c = {};
    }
  out.add_png("Font.png", img);
}

}  // namespace assetgen
