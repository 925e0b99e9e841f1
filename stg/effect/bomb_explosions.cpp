/*
 * Runs rings that grow and fade at a fixed point while adding spell damage there. A derived
 * constructor sets the place and draws the look; Work then steps size and fade and adds a damage
 * circle under the effect's own id, and each Render only chooses the turn it hands to DrawRing.
 */
#include "stg/effect/bomb_explosions.h"

#include <algorithm>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/math/int_truncate.h"
#include "stg/effect/spell_damage.h"
#include "stg/play_field.h"

namespace {

// The ring of "img\Effect.png".
constexpr int32_t kRingLeft = 1, kRingTop = 1, kRingRight = 63, kRingBottom = 63;
constexpr float kDepth = 0.5f;
constexpr float kGrowth = 0.3f;
constexpr float kFadeStep = 1.0f / 60.0f;
constexpr int32_t kLastFrame = 60;
constexpr float kSphereRadius = 128.0f;
constexpr double kSphereDamage = 4.0;
constexpr float kRainRadius = 64.0f;
constexpr double kRainDamage = 3.0;
// The span of the rain's random points from the play field's top left corner.
constexpr double kRainSpanX = 448.0, kRainSpanY = 480.0;

}  // namespace

CSTGBombExplosionBase::CSTGBombExplosionBase(float radius, double damage) : radius_(radius), damage_(damage) {}

void CSTGBombExplosionBase::DrawRandomLook() {
  for (float& a : angles) a = static_cast<float>(RandReal(0.0, 360.0));
  red = RandomColourByte();
  green = RandomColourByte();
  blue = RandomColourByte();
}

void CSTGBombExplosionBase::Work() {
  // Counted before the test, so counts 1 to 60 hurt and count 61 ends the ring without adding a
  // circle.
  ++frameCounter;
  // Sixty float subtractions of 1/60 need not land exactly on 0; the clamp keeps a negative fade
  // out of the colours.
  fade = std::max(fade - kFadeStep, 0.0f);
  scale += kGrowth;
  if (frameCounter > kLastFrame) {
    End();
    return;
  }
  stg::AddSpellDamageCircle(GetEffectId(), x, y, radius_, damage_);
}

void CSTGBombExplosionBase::DrawRing(float yaw, float pitch) const {
  CTexture* texture = BeginAdditiveDraw();
  if (texture == nullptr) return;
  GetDirectGraphics()->SetMaterialColors(fade, fade, fade, 0.0f, 0.0f);
  texture->DrawRotated(kRingLeft, kRingTop, kRingRight, kRingBottom, x, y, kDepth, scale, scale, yaw, pitch, 0.0f,
                       OpaqueScaledColour(red, green, blue, fade), kSpecular);
}

CSTGBomb1A_Explosion::CSTGBomb1A_Explosion(float px, float py) : CSTGBombExplosionBase(kSphereRadius, kSphereDamage) {
  x = px;
  y = py;
  // The angles are drawn here too, though this ring is rendered flat; dropping them would shift
  // the colour and every later draw from the same generator.
  DrawRandomLook();
}

void CSTGBomb1A_Explosion::Render() { DrawRing(0.0f, 0.0f); }

CSTGBomb1B2_Explosion::CSTGBomb1B2_Explosion() : CSTGBombExplosionBase(kRainRadius, kRainDamage) {
  const stg::PlayField field = stg::GetPlayField();
  // x and y are drawn in separate statements because the order of two draws within one call's
  // arguments is not fixed.
  x = static_cast<float>(field.left + RandReal(0.0, kRainSpanX));
  y = static_cast<float>(field.top + RandReal(0.0, kRainSpanY));
  DrawRandomLook();
}

void CSTGBomb1B2_Explosion::Render() { DrawRing(angles[0], angles[1]); }
