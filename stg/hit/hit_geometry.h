#pragma once
// Free geometry tests on circles, segments and rotated rectangles (a segment with a width), used by
// the object-collision builtins. Everything is double precision except where noted.

namespace stg {

// True when the centre distance is less than r1 + r2.
bool IsIntersectedCircleCircle(double x1, double y1, double r1, double x2, double y2, double r2);

// True when the circle centre lies within the segment's length (kept in single precision) of both
// end points (not greater) and its distance from the segment's line is less than width / 2 + r.
bool IsIntersectedLineCircle(double x1, double y1, double x2, double y2, double width, double cx,
                             double cy, double r);

// Each segment with its width is a rectangle. True when the two centre segments cross, or when a
// corner of the first rectangle lies inside the second (the second's corners are not tested).
bool IsIntersectedLineLine(double x1, double y1, double x2, double y2, double width1, double x3,
                           double y3, double x4, double y4, double width2);

}  // namespace stg
