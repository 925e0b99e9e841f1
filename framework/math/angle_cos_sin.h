#pragma once
// The cosine and sine of an angle in degrees, kept while the angle keeps its bits: most shots move
// and turn at an unchanged angle, so the library calls run only when it changes. The values are those
// of the angle's float radians, the same bits the quad transform takes.
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/gl/d3dx_math.h"

class CAngleCosSin {
 public:
  void Update(float degrees) {
    // Compared bit for bit: -0 and 0 differ in their sine, and a NaN is kept like any other value.
    if (std::bit_cast<uint32_t>(degrees) == std::bit_cast<uint32_t>(degrees_)) return;
    const float radians = degrees * platform::kDegreeToRadian;
    degrees_ = degrees;
    cos_ = std::cos(radians);
    sin_ = std::sin(radians);
  }
  float Cos() const { return cos_; }
  float Sin() const { return sin_; }

 private:
  float degrees_ = 0.0f;
  float cos_ = 1.0f;
  float sin_ = 0.0f;
};
