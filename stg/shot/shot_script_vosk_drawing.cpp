// The shot script's drawing: the default graphic, the curving laser of its trail, the texture of its
// drawing state, and the engine's own drawing of a dying shot.
#include <cstdint>

#include "framework/graphics/blend_mode.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/rolled_strip_buffer.h"
#include "framework/graphics/sprite_list.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/math/int_truncate.h"
#include "stg/effect/effect_colour.h"
#include "stg/shot/shot_data_record.h"
#include "stg/shot/shot_script_vosk.h"
#include "stg/shot/task_shot.h"

namespace {

constexpr float kDepth = 0.5f;
constexpr uint32_t kSpecular = 0x00FFFFFF;
constexpr float kByteScale = 0.003921569f;  // 1 / 255
// Trail quads turn by this from the point's course: the strip's height runs along the trail.
constexpr float kTrailRoll = kLaserTrailQuadRoll;

using stg::ColourByte;

// Opaque grey of the fade alpha.
uint32_t FadeGrey(int32_t fade) {
  const uint32_t f = ColourByte(fade);
  return 0xFF000000u | f << 16 | f << 8 | f;
}

}  // namespace

bool CSTGShotScriptVosk::HasLoadedTexture() const {
  if (texture_.empty()) return false;
  CTextureManager* textures = GetTextureManager();
  return textures != nullptr && textures->FindTexture(texture_) != nullptr;
}

void CSTGShotScriptVosk::DrawGraphic(float cx, float cy) {
  CTextureManager* textures = GetTextureManager();
  CTexture* texture = textures != nullptr && !texture_.empty() ? textures->FindTexture(texture_) : nullptr;
  if (texture == nullptr) return;
  const uint32_t colour =
      ColourByte(alpha_) << 24 | ColourByte(red_) << 16 | ColourByte(green_) << 8 | ColourByte(blue_);
  texture->DrawRotated(rect.left, rect.top, rect.right, rect.bottom, cx, cy, kDepth, scaleX_, scaleY_, angleX_,
                       angleY_, angleZ_, colour, kSpecular);
}

void CSTGShotScriptVosk::DrawGraphicDefault() {
  if (laserMode != 0 || HasLoadedTexture()) return;
  if (delay > 0) {
    AddDelayFlash();
    return;
  }
  const auto f = static_cast<float>(fadeAlpha);
  const float a = alpha;  // the object alpha
  CSpriteList* batch;
  uint32_t colour;
  if (shotData != nullptr && dying == 0 && shotData->render == kBlendAlpha) {
    batch = EnemyBatch(false);
    colour = PackColour(f * a * kByteScale, 255.0f * factorRed, 255.0f * factorGreen, 255.0f * factorBlue);
  } else if (shotData != nullptr) {
    batch = EnemyBatch(true);
    colour = PackColour(255.0f, f * factorRed * a * kByteScale, f * factorGreen * a * kByteScale,
                        f * factorBlue * a * kByteScale);
  } else if (dying == 0 && bigGraphic == 0) {
    batch = EnemyBatch(false);
    colour = 0xFFFFFFFFu;
  } else {
    batch = EnemyBatch(true);
    colour = PackColour(255.0f, f * factorRed, f * factorGreen, f * factorBlue);
  }
  AddOwnQuad(batch, GraphicRoll(), colour);
}

void CSTGShotScriptVosk::DrawDying() {
  const uint32_t colour = FadeGrey(fadeAlpha);
  CTextureManager* textures = GetTextureManager();
  CTexture* texture = textures != nullptr && !texture_.empty() ? textures->FindTexture(texture_) : nullptr;
  if (texture != nullptr) {
    if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBlendMode(kBlendAdd);
    texture->DrawRotated(rect.left, rect.top, rect.right, rect.bottom, x, y, kDepth, scaleX_, scaleY_, angleX_,
                         angleY_, angleZ_, colour, kSpecular);
    return;
  }
  if (rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0) return;
  AddOwnQuad(EnemyBatch(true), GraphicRoll(), colour);
}

void CSTGShotScriptVosk::DrawLaser() { AddTrail(false); }

void CSTGShotScriptVosk::AddTrail(bool asDying) {
  // The built-in or the user additive batch, by the graphic the laser took.
  CSpriteList* batch = EnemyBatch(true);
  if (batch == nullptr || trailLength <= 0) return;
  const int32_t length = trailLength;
  const float step = static_cast<float>(static_cast<int64_t>(rect.bottom) - rect.top) / static_cast<float>(length);
  const int32_t halfWidth = TruncateToInt32(laserWidth) / 2;
  const int32_t dstLeft = -halfWidth, dstTop = TruncateToInt32(step), dstRight = halfWidth, dstBottom = 0;
  const auto f = static_cast<float>(fadeAlpha);
  if (asDying) {
    batch->AddSprite3D(rect.left, rect.top, rect.right, rect.bottom, dstLeft, dstTop, dstRight, dstBottom, x, y,
                       kDepth, 1.0f, 1.0f, 0.0f, 0.0f, angle + kTrailRoll, PackColour(f, f, f, f), kSpecular);
  } else {
    batch->AddSprite3D(0, 0, 0, 0, dstLeft, dstTop, dstRight, dstBottom, x, y, kDepth, 1.0f, 1.0f, 0.0f, 0.0f,
                       angle + kTrailRoll, PackColour(255.0f, f * factorRed, f * factorGreen, f * factorBlue),
                       kSpecular);
  }
  // The brightness ramps up over the first half of the length (a quarter while dying), then falls by
  // 255 / length per point.
  const int64_t ramp = asDying ? length / 4 : length / 2;
  const auto fall = static_cast<float>(255 / length);
  const SliceLook look{asDying, length, step, f, factorRed, factorGreen, factorBlue, rect.top};
  const size_t n = trail_.Size();
  const TrailSliceLook* slices = looks_.For(look, SliceState{f, 0.0f}, n, static_cast<size_t>(length),
                                            [&](SliceState& state, size_t i) {
    float& brightness = state.brightness;
    brightness -= fall;
    if (static_cast<int64_t>(i) < ramp) brightness = static_cast<float>(static_cast<int64_t>(i) * 256 / ramp);
    if (brightness < 0.0f) brightness = 0.0f;
    if (look.asDying && brightness > look.fade) brightness = look.fade;
    // The offset grows before the slice is cut, so point i shows slice i + 1.
    state.offset += step;
    const int32_t top = TruncateToInt32(static_cast<float>(look.srcTop) + state.offset);
    const int32_t bottom = TruncateToInt32(static_cast<float>(top) + step);
    const uint32_t colour =
        look.asDying ? PackColour(255.0f, brightness, brightness, brightness)
                     : PackColour(255.0f, brightness * look.red, brightness * look.green, brightness * look.blue);
    return TrailSliceLook{top, bottom, colour};
  });
  // One strip after the seed, each quad joining its corners 2 and 3 to the quad before.
  RolledStripBuffer strip(batch, rect.left, rect.right, dstLeft, dstTop, dstRight, kSpecular);
  AddTrailStrip(strip, trail_, slices);
}
