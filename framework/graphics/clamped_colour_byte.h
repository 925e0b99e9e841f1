#pragma once
// A colour byte from a real-valued level: clamped into 0..1, times `scale` (255 unless a drawing
// scales it down), truncated. NaN gives 0, and no level (an opacity a first frame has not clamped
// yet, a script's value) can overflow the byte.
#include <algorithm>
#include <cstdint>

#include "framework/math/int_truncate.h"

inline uint8_t ClampedColourByte(float level, float scale = 255.0f) {
  const float clamped = level != level ? level : std::clamp(level, 0.0f, 1.0f);
  return static_cast<uint8_t>(std::clamp(TruncateToInt32(clamped * scale), 0, 255));
}
