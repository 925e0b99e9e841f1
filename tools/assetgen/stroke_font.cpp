/*
 * Measures how far a point lies from the pen strokes of a character, which lets a caller draw it
 * at any thickness by comparing that distance with a threshold. glyph_distance() finds the
 * character in the table from glyphs(), walks its polylines segment by segment and keeps the
 * smallest result of seg(). The table is built on the first call and only read afterwards.
 */
#include "stroke_font.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace assetgen {
namespace {

using Line = std::vector<float>;  // x0,y0,x1,y1,...
// Each Line is one pen stroke, and nothing joins one Line to the next. A closed shape has to
// repeat its first point, as '0' does with (0.5, 0).
struct Glyph {
  char c;
  std::vector<Line> lines;
};

const std::vector<Glyph>& glyphs() {
  static const std::vector<Glyph> g = {
      {'0', {{0.5f, 0, 0.88f, 0.1f, 1, 0.5f, 0.88f, 0.9f, 0.5f, 1, 0.12f, 0.9f, 0, 0.5f, 0.12f, 0.1f, 0.5f, 0}}},
      {'1', {{0.22f, 0.22f, 0.56f, 0, 0.56f, 1}, {0.2f, 1, 0.9f, 1}}},
      {'2', {{0.05f, 0.2f, 0.3f, 0.02f, 0.7f, 0.02f, 0.95f, 0.22f, 0.9f, 0.45f, 0.05f, 1, 0.98f, 1}}},
      {'3',
       {{0.05f, 0.1f, 0.4f, 0, 0.85f, 0.05f, 0.95f, 0.25f, 0.8f, 0.45f, 0.4f, 0.48f},
        {0.8f, 0.45f, 1, 0.7f, 0.9f, 0.92f, 0.5f, 1, 0.05f, 0.92f}}},
      {'4', {{0.72f, 1, 0.72f, 0, 0.02f, 0.7f, 1, 0.7f}}},
      {'5', {{0.95f, 0, 0.12f, 0, 0.06f, 0.45f, 0.55f, 0.38f, 0.92f, 0.52f, 0.98f, 0.75f, 0.85f, 0.95f, 0.45f, 1, 0.04f, 0.9f}}},
      {'6',
       {{0.88f, 0.05f, 0.5f, 0, 0.15f, 0.15f, 0.02f, 0.5f, 0.05f, 0.8f, 0.25f, 1, 0.7f, 1, 0.96f, 0.8f, 0.96f, 0.6f,
         0.75f, 0.44f, 0.35f, 0.44f, 0.04f, 0.6f}}},
      {'7', {{0.02f, 0, 0.98f, 0, 0.4f, 1}}},
      {'8',
       {{0.5f, 0, 0.86f, 0.1f, 0.86f, 0.36f, 0.5f, 0.47f, 0.14f, 0.36f, 0.14f, 0.1f, 0.5f, 0},
        {0.5f, 0.47f, 0.96f, 0.6f, 0.96f, 0.88f, 0.5f, 1, 0.04f, 0.88f, 0.04f, 0.6f, 0.5f, 0.47f}}},
      {'S', {{0.95f, 0.12f, 0.7f, 0, 0.3f, 0, 0.05f, 0.15f, 0.1f, 0.4f, 0.9f, 0.6f, 0.95f, 0.85f, 0.7f, 1, 0.3f, 1, 0.05f, 0.88f}}},
      {'O', {{0.5f, 0, 0.9f, 0.12f, 1, 0.5f, 0.9f, 0.88f, 0.5f, 1, 0.1f, 0.88f, 0, 0.5f, 0.1f, 0.12f, 0.5f, 0}}},
      {'R', {{0.1f, 1, 0.1f, 0, 0.7f, 0, 0.92f, 0.15f, 0.92f, 0.35f, 0.7f, 0.5f, 0.1f, 0.5f}, {0.5f, 0.5f, 0.95f, 1}}},
      {'V', {{0, 0, 0.5f, 1, 1, 0}}},
      {'A', {{0, 1, 0.5f, 0, 1, 1}, {0.22f, 0.62f, 0.78f, 0.62f}}},
      {'N', {{0.08f, 1, 0.08f, 0, 0.92f, 1, 0.92f, 0}}},
      {'E', {{0.92f, 0, 0.08f, 0, 0.08f, 1, 0.92f, 1}, {0.08f, 0.5f, 0.72f, 0.5f}}},
  };
  return g;
}

// Projects the point onto the line through a and b and clamps the position h to 0..1, so a point
// beyond an end is measured to that end. For (2, 1) against (0, 0)-(1, 0), h is cut from 2 to 1
// and the distance is about 1.41. A zero-length segment takes h = 0, which avoids dividing by
// zero.
float seg(float x, float y, float ax, float ay, float bx, float by) {
  float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
  float l2 = bax * bax + bay * bay;
  float h = l2 > 0 ? std::clamp((pax * bax + pay * bay) / l2, 0.0f, 1.0f) : 0;
  float dx = pax - bax * h, dy = pay - bay * h;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

float glyph_distance(char c, float x, float y, float xs) {
  bool rotated = false;
  if (c == '9') {  // a six turned half way round
    c = '6';
    // Turning the point rather than the strokes gives the same distance, since a half turn
    // preserves lengths: (0.1, 0.2) on the nine is looked up at (0.9, 0.8) on the six.
    x = 1 - x;
    y = 1 - y;
    rotated = true;
  }
  (void)rotated;
  for (const Glyph& g : glyphs()) {
    if (g.c != c) continue;
    float best = 1e9f;
    // Neighbouring segments share a point, hence the step of two floats: the six floats of '7'
    // give two segments. Point and strokes are both divided by xs, which must not be zero.
    for (const Line& l : g.lines)
      for (size_t i = 0; i + 3 < l.size(); i += 2)
        best = std::min(best, seg(x / xs, y, l[i] / xs, l[i + 1], l[i + 2] / xs, l[i + 3]));
    return best;
  }
  return 1e9f;
}

}  // namespace assetgen
