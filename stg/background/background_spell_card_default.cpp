/*
 * Draws two scrolling images over the play field, the second added to the first, using its own
 * opacity instead of the base's. Work handles fading, the takeover of the stage background and the
 * scrolling; Render turns the positions into source rectangles.
 */
#include "stg/background/background_spell_card_default.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/clamped_colour_byte.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/math/int_truncate.h"
#include "platform/clock.h"
#include "stg/background/background_play_state.h"
#include "stg/builtin_images.h"

namespace {

constexpr float kImageSize = 256.0f;
// The images are centred here at twice their size, which covers the play field.
constexpr float kCentreX = 224.0f, kCentreY = 240.0f;

}  // namespace

CSTGBackGround_SpellCardDefault::CSTGBackGround_SpellCardDefault() : random_(platform::timeGetTime()) {
  image1_.Load(stg::kSpellBackground1Image, 0xFF000000, 21);
  image2_.Load(stg::kSpellBackground2Image, 0xFF000000, 21);
  speedX_ = DrawSpeed(0.25, 0.5);
  speedY_ = DrawSpeed(0.25, 0.5);
}

float CSTGBackGround_SpellCardDefault::DrawSpeed(double low, double high) {
  const float magnitude = static_cast<float>(random_.GetReal(low, high));
  // A second draw picks the sign, with about equal chances for each.
  return random_.GetReal(0, 256) < 128 ? -magnitude : magnitude;
}

void CSTGBackGround_SpellCardDefault::Drift(float& position, float& speed) {
  position += speed;
  // At speed 0.25 this takes 1025 frames, at 1.0 it takes 257. For an image that repeats every 256
  // pixels the jump to 0 shows only as the small overshoot, and the new speed may reverse the
  // direction.
  if (std::fabs(position) > kImageSize) {
    position = 0.0f;
    speed = DrawSpeed(0.25, 1.0);
  }
}

void CSTGBackGround_SpellCardDefault::Work() {
  // A time stop also holds the fade and the frame count, so the takeover waits for 60 unfrozen
  // frames.
  if (stg::background::IsTimeStopped()) return;
  if (stg::background::IsDimmingEffectRunning()) {
    ownAlpha_ = 0.2f;
  } else {
    ownAlpha_ = std::min(ownAlpha_ + 1.0f / 60.0f, 1.0f);
  }
  takeover_.Step(frameCount_);
  y1_ -= 1.0f;
  // From 0 the first step gives 255 and the second 510; from then on the value runs down to 256
  // and goes from 255 back to 511.
  if (y1_ < kImageSize) y1_ += kImageSize;
  Drift(x2_, speedX_);
  Drift(y2_, speedY_);
  ++frameCount_;
}

void CSTGBackGround_SpellCardDefault::Render() {
  DrawFrame();
  SetFieldDrawing(1);
  const uint32_t alpha = ClampedColourByte(ownAlpha_);
  if (CTexture* image = image1_.Get()) {
    const int32_t x = TruncateToInt32(x1_), y = TruncateToInt32(y1_);
    image->DrawRotated(x, y, x + 255, y + 255, kCentreX, kCentreY, 0.5f, 2.0f, 2.0f, 0, 0, 0, alpha << 24 | 0xFFFFFF,
                       0);
  }
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBlendMode(kBlendAdd);
  if (CTexture* image = image2_.Get()) {
    const int32_t x = TruncateToInt32(x2_), y = TruncateToInt32(y2_);
    // The opacity fills all four channels, so the added colour fades too: a byte of 51 gives
    // 0x33333333.
    image->DrawRotated(x, y, x + 255, y + 255, kCentreX, kCentreY, 0.5f, 2.0f, 2.0f, 0, 0, 0,
                       alpha << 24 | alpha << 16 | alpha << 8 | alpha, 0);
  }
}
