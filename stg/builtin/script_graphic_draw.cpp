#include "stg/builtin/script_graphic_draw.h"

#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "script/script_vosk_base.h"

namespace stg::builtin {

namespace {

constexpr float kDrawDepth = 0.5f;
constexpr uint32_t kNoSpecular = 0xFFFFFF;

uint32_t LowByte(int32_t v) { return static_cast<uint32_t>(v) & 0xFF; }

}  // namespace

uint32_t ScriptDrawColour(const CSTGScriptVoskBase& script) {
  int32_t red, green, blue;
  script.GetDrawColour(&red, &green, &blue);
  return LowByte(script.GetDrawAlpha()) << 24 | LowByte(red) << 16 | LowByte(green) << 8 | LowByte(blue);
}

void DrawScriptGraphic(const CSTGScriptVoskBase& script, const std::array<int32_t, 4>& rect, float x, float y) {
  CTextureManager* textures = GetTextureManager();
  CTexture* texture = textures != nullptr ? textures->FindTexture(script.GetDrawTexture()) : nullptr;
  if (texture == nullptr) return;
  float yaw, pitch, roll, sx, sy;
  script.GetDrawAngles(&yaw, &pitch, &roll);
  script.GetDrawScale(&sx, &sy);
  texture->DrawRotated(rect[0], rect[1], rect[2], rect[3], x, y, kDrawDepth, sx, sy, yaw, pitch, roll,
                       ScriptDrawColour(script), kNoSpecular);
}

}  // namespace stg::builtin
