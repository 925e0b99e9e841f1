/*
 * Gives a vector's direction in degrees through atan2, worked in double and narrowed to float at
 * the end.
 */
#include "stg/aim_angle.h"

#include <cmath>

namespace stg {

float AimAngle(float dx, float dy) { return WrapAngle(AimAngleUnwrapped(dx, dy)); }

float AimAngleUnwrapped(float dx, float dy) {
  // 180 / 3.14 is about 57.3248, so half a turn comes out as about 180.09.
  constexpr double kAimDegreesPerRadian = 180.0 * 0.3184713375796178;
  return static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * kAimDegreesPerRadian);
}

float VelocityAngle(float vx, float vy) {
  constexpr double kDegreesPerRadian = 57.295776;
  return static_cast<float>(std::atan2(static_cast<double>(vy), static_cast<double>(vx)) * kDegreesPerRadian);
}

}  // namespace stg
