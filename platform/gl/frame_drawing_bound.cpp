/*
 * Counts the pixels and vertices a frame queues and stops its draws once either limit would be
 * passed. Admit walks a pre-transformed draw triangle by triangle, adding up what Covered returns,
 * and gives back how many leading vertices fit; AdmitWhole takes or refuses a draw in one piece.
 * Both share the two counts and the full flag, which stays set until the next Begin, so even a
 * small later draw is refused.
 */
#include "platform/gl/frame_drawing_bound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

struct Point {
  double x, y;
};

// The pixels of the area a triangle covers: its own area, at most that of its bounding box's part
// inside the area (a triangle of no finite size still covers no more than the area).
double Covered(const Point& a, const Point& b, const Point& c, const FrameDrawingBound::Area& area) {
  const double left = std::max<double>(std::min({a.x, b.x, c.x}), area.left);
  const double right = std::min<double>(std::max({a.x, b.x, c.x}), area.right);
  const double top = std::max<double>(std::min({a.y, b.y, c.y}), area.top);
  const double bottom = std::min<double>(std::max({a.y, b.y, c.y}), area.bottom);
  // Written so that NaN positions cover nothing.
  if (!(right > left && bottom > top)) return 0;
  // Half the cross product of two edges. A triangle (0,0), (100,0), (0,100) covers 5,000, but only
  // 100 if the area is 10 x 10. Should infinite positions make this NaN, the comparison below
  // fails and the box is used.
  const double own = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  const double box = (right - left) * (bottom - top);
  return own < box ? own : box;
}

}  // namespace

bool FrameDrawingBound::AdmitWhole(uint64_t fill, uint64_t count) {
  if (!open_) return true;
  // Comparing with the room left, not the sum, means a huge request cannot wrap round.
  if (full_ || fill > kFillPixels - fill_ || count > kVertices - vertices_) {
    full_ = true;
    return false;
  }
  fill_ += fill;
  vertices_ += count;
  return true;
}

uint32_t FrameDrawingBound::Admit(D3DPRIMITIVETYPE type, const void* vertices, uint32_t stride, uint32_t count,
                                  const uint32_t* indices, const Area& area) {
  if (!open_) return count;
  if (full_) return 0;
  const bool triangles = type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN;
  if (!triangles) return AdmitWhole(0, count) ? count : 0;
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  const auto at = [&](uint32_t i) {
    float xy[2];
    std::memcpy(xy, bytes + size_t(indices != nullptr ? indices[i] : i) * stride, sizeof xy);
    return Point{xy[0], xy[1]};
  };
  const double room = double(kFillPixels - fill_);
  const uint64_t vertexRoom = kVertices - vertices_;
  double fill = 0;
  uint32_t admitted = 0;  // vertices of the whole triangles admitted so far
  if (type == D3DPT_TRIANGLELIST) {
    for (uint32_t i = 0; i + 2 < count; i += 3) {
      const double next = fill + Covered(at(i), at(i + 1), at(i + 2), area);
      if (next > room || i + 3 > vertexRoom) break;
      fill = next;
      admitted = i + 3;
    }
  } else {
    const Point first = at(0);
    Point previous = at(1);
    for (uint32_t i = 2; i < count; ++i) {
      const Point current = at(i);
      const double next = fill + Covered(type == D3DPT_TRIANGLEFAN ? first : at(i - 2), previous, current, area);
      if (next > room || i + 1 > vertexRoom) break;
      fill = next;
      admitted = i + 1;
      previous = current;
    }
  }
  // Leftover vertices do not count as a cut: a list of 8 has 6 to admit, and admitting 6 leaves
  // the frame open.
  const uint32_t whole = type == D3DPT_TRIANGLELIST ? count - count % 3 : count >= 3 ? count : 0;
  if (admitted < whole) full_ = true;
  // Dropping the fraction keeps fill_ within kFillPixels, which the subtractions above rely on.
  fill_ += uint64_t(fill);
  vertices_ += admitted;
  return admitted;
}

}  // namespace platform
