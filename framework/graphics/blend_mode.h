#pragma once
// The numbers by which drawing code picks a blend mode (CDirectGraphics::SetBlendMode) and a texture
// filter (CDirectGraphics::SetTextureFilter). Scripts and shot-data files pass the same numbers.
#include <cstdint>

inline constexpr int32_t kBlendOpaque = 0;    // ONE, ZERO
inline constexpr int32_t kBlendAlpha = 1;     // vertex alpha x texture alpha over what is there
inline constexpr int32_t kBlendAdd = 2;       // ONE, ONE
inline constexpr int32_t kBlendMultiply = 3;  // ZERO, SRCCOLOR
inline constexpr int32_t kBlendSubtract = 4;  // ZERO, INVSRCCOLOR

inline constexpr int32_t kFilterPoint = 5;   // the nearest texel
inline constexpr int32_t kFilterLinear = 6;
