#pragma once
// The drawing of a script object's texture that the enemy and stage tables share: the colour of its
// drawing state as one value (alpha, red, green, blue of the low bytes) and DrawGraphic's turned,
// scaled quad of the graphic rectangle.
#include <array>
#include <cstdint>

class CSTGScriptVoskBase;

namespace stg::builtin {

uint32_t ScriptDrawColour(const CSTGScriptVoskBase& script);
// The graphic rectangle (left, top, right, bottom) of the script's texture centred at (x, y), turned
// by its three angles, scaled and coloured; nothing without a loaded texture of its name.
void DrawScriptGraphic(const CSTGScriptVoskBase& script, const std::array<int32_t, 4>& rect, float x, float y);

}  // namespace stg::builtin
