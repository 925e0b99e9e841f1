/*
 * Tests pairs of shapes for overlap with plain vector arithmetic. The two circle tests compare
 * distances. The line-line test first looks for a crossing of the centre segments and only then
 * builds both rectangles and checks corners, so swapping its two segments can change the answer.
 */
#include "stg/hit/hit_geometry.h"

#include <array>
#include <cmath>

namespace stg {

namespace {

constexpr double kDegreesPerRadian = 57.29577791868204;

struct Vec {
  double x, y;
};

Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// Corners of the rectangle around a segment: start -90, end -90, end +90, start +90.
std::array<Vec, 4> RectangleCorners(Vec p1, Vec p2, double width) {
  // For (0, 0) to (10, 0) with width 4, half is 2 and the corners are (0, -2), (10, -2), (10, 2),
  // (0, 2). Their order around the outline matters, as IsInside takes consecutive corners as
  // edges.
  const double angle = std::atan2(p2.y - p1.y, p2.x - p1.x) * kDegreesPerRadian;
  const double half = width / 2.0;
  const double minus = (angle - 90.0) / kDegreesPerRadian;
  const double plus = (angle + 90.0) / kDegreesPerRadian;
  const Vec m{half * std::cos(minus), half * std::sin(minus)};
  const Vec p{half * std::cos(plus), half * std::sin(plus)};
  return {Vec{p1.x + m.x, p1.y + m.y}, Vec{p2.x + m.x, p2.y + m.y}, Vec{p2.x + p.x, p2.y + p.y},
          Vec{p1.x + p.x, p1.y + p.y}};
}

bool IsInside(Vec p, const std::array<Vec, 4>& c) {
  for (int i = 0; i < 4; ++i) {
    const Vec a = c[i];
    const Vec b = c[(i + 1) % 4];
    // With right angles, not lying behind the start of any edge puts p between both pairs of
    // sides; points on the outline count as inside.
    if (Dot(Sub(p, a), Sub(b, a)) < 0.0) return false;
  }
  return true;
}

bool CentreSegmentsCross(Vec p1, Vec p2, Vec p3, Vec p4) {
  const Vec q = Sub(p3, p1);
  const Vec p = Sub(p4, p1);
  const Vec d = Sub(p2, p1);
  // Solves d = (l / k) * q + (m / k) * p; the segments meet when both factors are at least 0 and
  // their sum is at least 1. With p1 (0, 0), p2 (4, 0), p3 (2, -1), p4 (2, 1), k, l and m are each
  // 4 and the sum is 2.
  const double k = Cross(q, p);
  const double l = Cross(d, p);
  const double m = Cross(q, d);
  if (k > 0.0) return l >= 0.0 && m >= 0.0 && (l + m) / k >= 1.0;
  if (k < 0.0) return l <= 0.0 && m <= 0.0 && (l + m) / k >= 1.0;
  // k is 0 when p1 is in line with p3 and p4; the corner test then decides.
  return false;
}

}  // namespace

bool IsIntersectedCircleCircle(double x1, double y1, double r1, double x2, double y2, double r2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy) < r1 + r2;
}

bool IsIntersectedLineCircle(double x1, double y1, double x2, double y2, double width, double cx,
                             double cy, double r) {
  const Vec p1{x1, y1};
  const Vec d = Sub(Vec{x2, y2}, p1);
  const float length = static_cast<float>(std::sqrt(Dot(d, d)));
  const Vec c1 = Sub(Vec{cx, cy}, p1);
  const Vec c2 = Sub(Vec{cx, cy}, Vec{x2, y2});
  // The distance below is to the endless line, so this keeps out centres far beyond the segment's
  // ends.
  if (std::sqrt(Dot(c1, c1)) > length || std::sqrt(Dot(c2, c2)) > length) return false;
  // Here length > 0: a centre within 0 of both ends of a point segment is that point, at distance 0.
  const double distance = length > 0.0f ? std::fabs(Cross(d, c1)) / std::sqrt(Dot(d, d)) : 0.0;
  return distance < width * 0.5 + r;
}

bool IsIntersectedLineLine(double x1, double y1, double x2, double y2, double width1, double x3,
                           double y3, double x4, double y4, double width2) {
  const Vec p1{x1, y1}, p2{x2, y2}, p3{x3, y3}, p4{x4, y4};
  if (CentreSegmentsCross(p1, p2, p3, p4)) return true;
  const auto first = RectangleCorners(p1, p2, width1);
  const auto second = RectangleCorners(p3, p4, width2);
  for (const Vec& corner : first) {
    if (IsInside(corner, second)) return true;
  }
  return false;
}

}  // namespace stg
