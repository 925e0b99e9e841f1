#pragma once
// The text renderer's gradient as the effects' texts use it: white at the top over a colour at the
// bottom, and back to the standard white over (64, 64, 255) that every change of it restores.
#include <cstdint>

#include "framework/graphics/text_renderer.h"

namespace stg {

inline void SetTextGradientOverWhite(int32_t bottomRed, int32_t bottomGreen, int32_t bottomBlue) {
  if (CTextRenderer* text = GetTextRenderer()) text->SetColor(1, bottomRed, bottomGreen, bottomBlue, 255, 255, 255);
}
inline void RestoreStandardTextGradient() { SetTextGradientOverWhite(64, 64, 255); }

}  // namespace stg
