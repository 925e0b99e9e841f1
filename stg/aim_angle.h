#pragma once
// The direction of a vector (dx, dy) in degrees, as the game aims from one position at another:
// atan2 turned into degrees with pi taken as 3.14, then brought into [0, 360) by one wrap step.
#include <cmath>

#include "platform/gl/d3dx_math.h"

namespace stg {

float AimAngle(float dx, float dy);
// The same direction without the wrap step (within about 180.1 degrees either way of 0).
float AimAngleUnwrapped(float dx, float dy);

// The direction of a velocity in degrees (57.295776 per radian), not wrapped.
float VelocityAngle(float vx, float vy);

// One wrap step into [0, 360): 360 off an angle at or above 360, 360 onto one below 0. Inline: the
// bullets' frames call it once each.
inline float WrapAngle(float degrees) {
  if (degrees >= 360.0f) degrees -= 360.0f;
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees;
}

// The cosine and sine of an angle in degrees, through its float radians.
inline float CosDegrees(float degrees) { return std::cos(degrees * platform::kDegreeToRadian); }
inline float SinDegrees(float degrees) { return std::sin(degrees * platform::kDegreeToRadian); }

}  // namespace stg
