/*
 * Shows an explosion as a ring of light that grows and darkens. Work changes scale and fade once a
 * frame and ends the effect when frameCounter passes its limit, while Render turns that state into
 * a draw and leaves it alone. The colour carries the fading: under additive drawing black adds
 * nothing, so alpha can stay at 255. CSTGExplosion004 inherits the Work of CSTGExplosion003 and
 * replaces only the drawing.
 */
#include "stg/effect/explosions.h"

#include <algorithm>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/math/int_truncate.h"

namespace {

// The ring of "img\Effect.png".
constexpr int32_t kRingLeft = 1, kRingTop = 1, kRingRight = 63, kRingBottom = 63;
constexpr float kDepth = 0.5f;
// CSTGExplosion001: growth and darkening per frame, and the frame count after which it ends.
constexpr float kBurstGrowth = 0.2f;
constexpr float kBurstFade = 0.0625f;
constexpr int32_t kBurstLastFrame = 16;

// Clamped while still signed, so a negative brightness becomes 0 and not a huge unsigned number.
uint32_t Grey(int32_t v) {
  const uint32_t c = static_cast<uint32_t>(std::clamp(v, 0, 255));
  return platform::D3DCOLOR_ARGB(255, c, c, c);
}

}  // namespace

CSTGExplosion001::CSTGExplosion001(float px, float py) {
  x = px;
  y = py;
  for (float& a : angles) a = static_cast<float>(RandReal(0.0, 360.0));
}

void CSTGExplosion001::Work() {
  scale += kBurstGrowth;
  fade = std::max(fade - kBurstFade, 0.0f);
  // Tested before counting: from 0, 17 calls raise frameCounter to 17 and the 18th ends the burst.
  // The light is out sooner, after 16 calls (16 x 0.0625 = 1).
  if (frameCounter > kBurstLastFrame) {
    End();
    return;
  }
  ++frameCounter;
}

void CSTGExplosion001::Render() {
  CTexture* texture = BeginAdditiveDraw();
  if (texture == nullptr) return;
  GetDirectGraphics()->SetMaterialColors(fade, fade, fade, 0.0f, 0.0f);
  const uint32_t colour = Grey(TruncateToInt32(fade * 255.0f));
  texture->DrawRotated(kRingLeft, kRingTop, kRingRight, kRingBottom, x, y, kDepth, scale, scale, angles[0], angles[1],
                       angles[2], colour, kSpecular);
  // The same ring turned 90 degrees further on each angle, so that two rings cross.
  texture->DrawRotated(kRingLeft, kRingTop, kRingRight, kRingBottom, x, y, kDepth, scale, scale, angles[0] + 90.0f,
                       angles[1] + 90.0f, angles[2] + 90.0f, colour, kSpecular);
}

CSTGExplosion003::CSTGExplosion003(float px, float py, float fadeStep, float growthStep, int32_t lifetime)
    : fadeStep(fadeStep), growthStep(growthStep), lifetime(lifetime) {
  x = px;
  y = py;
}

void CSTGExplosion003::Work() {
  fade = std::max(fade - fadeStep, 0.0f);
  ++frameCounter;
  scale += growthStep;
  // Counted before the test, so lifetime 20 ends on the 21st call, and 0 or less on the first.
  if (frameCounter > lifetime) End();
}

void CSTGExplosion003::Render() {
  CTexture* texture = BeginAdditiveDraw();
  if (texture == nullptr) return;
  GetDirectGraphics()->SetMaterialColors(fade, fade, fade, 0.0f, 0.0f);
  texture->DrawRotated(kRingLeft, kRingTop, kRingRight, kRingBottom, x, y, kDepth, scale, scale, 0.0f, 0.0f, 0.0f,
                       Grey(TruncateToInt32(fade)), kSpecular);
}

CSTGExplosion004::CSTGExplosion004(float px, float py, float fadeStep, float growthStep, int32_t lifetime)
    : CSTGExplosion003(px, py, fadeStep, growthStep, lifetime) {
  for (float& a : angles) a = static_cast<float>(RandReal(0.0, 360.0));
}

void CSTGExplosion004::Render() {
  CTexture* texture = BeginAdditiveDraw();
  if (texture == nullptr) return;
  // fade / 255 is the share of light left: a channel of 200 at fade 127.5 gives 100.
  auto tint = [this](uint8_t c) {
    return static_cast<uint32_t>(std::clamp(TruncateToInt32(static_cast<float>(c) * fade / 255.0f), 0, 255));
  };
  texture->DrawRotated(kRingLeft, kRingTop, kRingRight, kRingBottom, x, y, kDepth, scale, scale, angles[0], angles[1],
                       angles[2], platform::D3DCOLOR_ARGB(255, tint(red), tint(green), tint(blue)), kSpecular);
}
