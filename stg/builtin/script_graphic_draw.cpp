/*
 * Draws a script object's texture as one turned and scaled quad, reading its name, angles, scale
 * and colour from the object at the moment of the call.
 */
#include "stg/builtin/script_graphic_draw.h"

#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "script/script_vosk_base.h"
#include "stg/effect/effect_colour.h"

namespace stg::builtin {

namespace {

constexpr float kDrawDepth = 0.5f;
constexpr uint32_t kNoSpecular = 0xFFFFFF;


}  // namespace

uint32_t ScriptDrawColour(const CSTGScriptVoskBase& script) {
  int32_t red, green, blue;
  script.GetDrawColour(&red, &green, &blue);
  // The shifts bind tighter than the ors, so each byte lands in its own place: alpha 255, red 255,
  // green 128 and blue 0 give 0xFFFF8000.
  return ColourByte(script.GetDrawAlpha()) << 24 | ColourByte(red) << 16 | ColourByte(green) << 8 | ColourByte(blue);
}

void DrawScriptGraphic(const CSTGScriptVoskBase& script, const std::array<int32_t, 4>& rect, float x, float y) {
  CTextureManager* textures = GetTextureManager();
  // A missing manager counts as a missing texture.
  CTexture* texture = textures != nullptr ? textures->FindTexture(script.GetDrawTexture()) : nullptr;
  if (texture == nullptr) return;
  float yaw, pitch, roll, sx, sy;
  script.GetDrawAngles(&yaw, &pitch, &roll);
  script.GetDrawScale(&sx, &sy);
  texture->DrawRotated(rect[0], rect[1], rect[2], rect[3], x, y, kDrawDepth, sx, sy, yaw, pitch, roll,
                       ScriptDrawColour(script), kNoSpecular);
}

}  // namespace stg::builtin
