#include "stg/aim_angle.h"

#include <cmath>

namespace stg {

float AimAngle(float dx, float dy) {
  constexpr double kAimDegreesPerRadian = 180.0 * 0.3184713375796178;
  auto a = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * kAimDegreesPerRadian);
  if (a >= 360.0f) a -= 360.0f;
  if (a < 0.0f) a += 360.0f;
  return a;
}

}  // namespace stg
