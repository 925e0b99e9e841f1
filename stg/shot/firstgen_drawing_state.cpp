/*
 * Runs the drawing statements of a script against a small set of stored values. The Set statements
 * change the texture, scale, angles and colour, and Draw combines them when an image is drawn, so
 * their order before a DrawGraphic matters. The blend mode is the exception: it goes straight to
 * the graphics device and is not kept here.
 */
#include "stg/shot/firstgen_drawing_state.h"

#include <memory>
#include <string>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/math/int_truncate.h"
#include "platform/path_confinement.h"
#include "script/firstgen/game_script_base.h"
#include "stg/effect/effect_colour.h"

namespace stg {
namespace {

constexpr float kDepth = 0.5f;
constexpr uint32_t kSpecular = 0xFFFFFF;


}  // namespace

// The 0 for an unknown word makes SetRenderState leave the current blend mode alone.
int32_t FirstGenDrawingState::BlendModeOf(const std::string& word) {
  if (word == "ALPHA") return kBlendAlpha;
  if (word == "ADD") return kBlendAdd;
  if (word == "MULTIPLY") return kBlendMultiply;
  if (word == "SUBTRACT") return kBlendSubtract;
  return 0;
}

// The small readers evaluate an argument only when a branch calls them, so a name that is not
// handled evaluates nothing. The record must hold as many arguments as its statement reads.
bool FirstGenDrawingState::Execute(CTScriptBase& script, CallRecord& r, const SourceRect& rect) {
  auto num = [&](size_t i) { return script.Evaluate(r.args[i]); };
  auto f = [&](size_t i) { return static_cast<float>(num(i)); };
  auto i32 = [&](size_t i) { return TruncateToInt32(num(i)); };
  const std::string_view n = r.name;
  if (n == "DrawGraphic") {
    Draw(rect, f(0), f(1));
  } else if (n == "SetTexture") {
    std::string file = CTScriptBase::StripBlanks(r.args[0]);
    CTextureManager* textures = GetTextureManager();
    // A name that leads out of the program directory names no texture.
    texture = textures != nullptr && platform::IsWithinApplicationDirectory(file) ? textures->GetTextureHandle(file)
                                                                                 : CTextureHandle{};
  } else if (n == "SetGraphicExpansion") {
    scaleX = f(0);
    scaleY = f(1);
  } else if (n == "SetGraphicAngle") {
    yaw = f(0);
    pitch = f(1);
    roll = f(2);
  } else if (n == "SetAlpha") {
    // Stored as given; the value passes through ColourByte only when something is drawn.
    alpha = i32(0);
  } else if (n == "SetColor") {
    red = i32(0);
    green = i32(1);
    blue = i32(2);
  } else if (n == "SetRenderState") {
    const int32_t mode = BlendModeOf(CTScriptBase::StripBlanks(r.args[0]));
    CDirectGraphics* graphics = GetDirectGraphics();
    if (mode != 0 && graphics != nullptr) graphics->SetBlendMode(mode);
  } else {
    return false;
  }
  return true;
}

void FirstGenDrawingState::Draw(const SourceRect& rect, float x, float y) const {
  // The locked pointer keeps the texture alive until the draw call is over.
  const std::shared_ptr<CTexture> image = texture.lock();
  if (image == nullptr) return;
  // Packed as alpha, red, green, blue from the top byte down: bytes 255, 255, 128 and 0 give
  // 0xFFFF8000.
  const uint32_t colour = ColourByte(alpha) << 24 | ColourByte(red) << 16 | ColourByte(green) << 8 | ColourByte(blue);
  image->DrawRotated(rect.left, rect.top, rect.right, rect.bottom, x, y, kDepth, scaleX, scaleY, yaw, pitch, roll,
                     colour, kSpecular);
}

}  // namespace stg
