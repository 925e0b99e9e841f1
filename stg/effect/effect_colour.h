#pragma once
// Colour words of sprites, from the alpha and colour values of effects, shots, enemies and scripts:
// each component wraps to its low byte rather than clamping, as scripts have always seen it.
#include <cstdint>

#include "framework/math/int_truncate.h"

namespace stg {

// A value truncated to an integer, keeping its low 8 bits.
inline uint32_t ColourByte(double value) { return static_cast<uint32_t>(TruncateToInt32(value)) & 0xFFu; }
// White with an alpha of 0..255: (alpha << 24) | 0xFFFFFF.
inline uint32_t WhiteWithAlpha(double alpha) { return ColourByte(alpha) << 24 | 0xFFFFFFu; }

}  // namespace stg
