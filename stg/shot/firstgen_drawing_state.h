#pragma once
// The drawing state of first-generation shot and enemy scripts and their immediate drawing
// statements: SetTexture, SetGraphicExpansion, SetGraphicAngle, SetAlpha, SetColor, SetRenderState
// and DrawGraphic. The texture is a weak handle: a texture deleted meanwhile draws nothing, and
// nothing here ever deletes one.
#include <cstdint>

#include "framework/graphics/texture_manager.h"
#include "script/firstgen/call_record.h"
#include "stg/source_rect.h"

class CTScriptBase;

namespace stg {

class FirstGenDrawingState {
 public:
  // One of the statements above, on `rect` for DrawGraphic; false (nothing done) for any other name.
  bool Execute(CTScriptBase& script, CallRecord& record, const SourceRect& rect);
  // The texture's rectangle centred on (x, y) at depth 0.5 with the scale, angles and colour, in the
  // current blend mode; nothing without a texture.
  void Draw(const SourceRect& rect, float x, float y) const;
  // "ALPHA" 1, "ADD" 2, "MULTIPLY" 3, "SUBTRACT" 4; 0 for any other word.
  static int32_t BlendModeOf(const std::string& word);

  CTextureHandle texture;
  int32_t alpha = 255, red = 255, green = 255, blue = 255;
  float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
};

}  // namespace stg
