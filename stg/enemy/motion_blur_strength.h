#pragma once
// The strength a script's motion-blur alpha gives the screen blur: the alpha held within 0..244 (the
// strongest trail that still fades), then taken as a share of 255.
#include <algorithm>
#include <cstdint>

namespace stg {

inline float MotionBlurStrength(int32_t alpha) {
  return static_cast<float>(std::clamp(alpha, 0, 244) * 0.00392156862745098);
}

}  // namespace stg
