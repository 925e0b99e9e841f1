/*
 * Checks the three overlap tests for circles and thick lines against tables of hand-worked cases.
 * Each test walks its table, calls one function per row and compares the answer with the expected
 * flag. The rows share no state, so their order does not matter. Many sit exactly on a boundary,
 * so a change between a strict and an inclusive comparison shows up here.
 */
#include "stg/hit/hit_geometry.h"

#include <gtest/gtest.h>

namespace {

struct CircleCase {
  const char* name;
  double x1, y1, r1, x2, y2, r2;
  bool expected;
};

// Contact needs a distance strictly below the sum of the radii: the 3-4-5 rows are 5 apart, so
// radii 1 + 3 miss and 2 + 3.0001 hit.
TEST(HitGeometry, CircleCircle) {
  const CircleCase cases[] = {
      {"overlap", 0, 0, 5, 6, 0, 2, true},
      {"touching is no hit", 0, 0, 3, 5, 0, 2, false},
      {"apart", 0, 0, 1, 3, 4, 3, false},
      {"diagonal just inside", 0, 0, 2, 3, 4, 3.0001, true},
      {"same centre radius 0", 1, 1, 0, 1, 1, 0, false},
  };
  for (const auto& c : cases) {
    // A failed EXPECT does not stop the loop, so the name tells which row broke.
    EXPECT_EQ(stg::IsIntersectedCircleCircle(c.x1, c.y1, c.r1, c.x2, c.y2, c.r2), c.expected) << c.name;
  }
}

struct LineCircleCase {
  const char* name;
  // The width is the full one: width 2 and radius 2 reach 1 + 2 = 3 from the line, exclusive.
  double x1, y1, x2, y2, width, cx, cy, r;
  bool expected;
};

// Besides being near the line, the centre must lie within the segment's length of both ends,
// inclusive. At (5, 9) each end is about 10.3 away, over the length 10, so even width 40 misses.
TEST(HitGeometry, LineCircle) {
  const LineCircleCase cases[] = {
      {"on the line in the middle", 0, 0, 10, 0, 2, 5, 0, 0, true},
      {"inside width plus radius", 0, 0, 10, 0, 2, 5, 2.5, 2, true},
      {"distance equal to width/2 + r", 0, 0, 10, 0, 2, 5, 3, 2, false},
      {"end point itself (length from the other end)", 0, 0, 10, 0, 2, 10, 0, 1, true},
      {"beyond the end though the circle reaches it", 0, 0, 10, 0, 2, 10.5, 0, 5, false},
      {"farther than the length from one end", 0, 0, 10, 0, 40, 5, 9, 0, false},
      {"zero-length segment on its point", 3, 3, 3, 3, 0, 3, 3, 0.5, true},
      {"zero-length segment off its point", 3, 3, 3, 3, 10, 3, 3.5, 10, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stg::IsIntersectedLineCircle(c.x1, c.y1, c.x2, c.y2, c.width, c.cx, c.cy, c.r), c.expected)
        << c.name;
  }
}

struct LineLineCase {
  const char* name;
  double x1, y1, x2, y2, w1, x3, y3, x4, y4, w2;
  bool expected;
};

// The first two rows have zero widths, so only the crossing of the centre segments can make them
// hit.
TEST(HitGeometry, LineLine) {
  const LineLineCase cases[] = {
      {"centre segments cross", 0, 0, 10, 0, 0, 5, -5, 5, 5, 0, true},
      {"crossing the other way round", 5, -5, 5, 5, 0, 0, 0, 10, 0, 0, true},
      {"parallel and apart", 0, 0, 10, 0, 1, 0, 5, 10, 5, 1, false},
      {"collinear and apart", 0, 0, 10, 0, 2, 20, 0, 30, 0, 2, false},
      {"short of crossing", 0, 0, 10, 0, 0, 15, -5, 15, 5, 2, false},
      {"crossing line stops short", 0, 0, 10, 0, 0, 5, 1, 5, 5, 0, false},
      // Width makes the first rectangle's corner reach into the second.
      {"corner of the first inside the second", 0, 0, 10, 0, 4, 9, -5, 9, 5, 4, true},
      {"parallel rectangles overlapping by width", 0, 0, 10, 0, 4, 0, 3, 10, 3, 4, true},
      // Only the first rectangle's corners are tested: a small rectangle lying inside a large one
      // (collinear centre lines, which never cross) counts only when the small one comes first.
      {"small first inside large second", 4, 0, 6, 0, 1, 0, 0, 10, 0, 10, true},
      {"large first around small second", 0, 0, 10, 0, 10, 4, 0, 6, 0, 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stg::IsIntersectedLineLine(c.x1, c.y1, c.x2, c.y2, c.w1, c.x3, c.y3, c.x4, c.y4, c.w2),
              c.expected)
        << c.name;
  }
}

}  // namespace
