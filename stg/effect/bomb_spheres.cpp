/*
 * Moves, pulses and explodes a bomb's glowing balls. Each derived Work settles angle and speed
 * first, calls Move and Pulse, and then either explodes and returns or adds a damage circle at the
 * new position and counts the frame. Explode is the common end, reached by frame count or, for the
 * chasing sphere, also through Delete.
 */
#include "stg/effect/bomb_spheres.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/graphics/texture.h"
#include "framework/math/int_truncate.h"
#include "platform/gl/d3dx_math.h"
#include "stg/builtin_images.h"
#include "stg/effect/bomb_explosions.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/spell_damage.h"
#include "stg/game_random.h"
#include "stg/hit/task_hit.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kExplosionSound = 9;
constexpr float kDepth = 0.5f;
constexpr int32_t kSrcLeft = 1, kSrcTop = 1, kSrcRight = 255, kSrcBottom = 255;
constexpr float kHitRadius = 25.0f;
constexpr float kPulseTop = 0.75f, kPulseBottom = 0.7f, kPulseStep = 0.02f;
constexpr float kDegreesPerRadian = 57.295776f;

// The chasing sphere.
constexpr float kChaserSpeed = 5.0f;
constexpr float kChaserTopSpeed = 10.0f;
constexpr float kChaserAcceleration = 0.1f;
constexpr int32_t kChaserQuickTurnFrame = 60;
constexpr float kChaserQuickTurnRate = 10.0f;
constexpr double kChaserDamage = 1.0;
// The returning sphere.
constexpr float kReturnerSpeed = 15.0f;
constexpr int32_t kReturnerTurnFrame = 45;
constexpr int32_t kReturnerEndFrame = 90;
constexpr float kReturnerDeceleration = 0.33333334f;
constexpr float kReturnerAcceleration = 0.22222222f;
constexpr double kReturnerDamage = 3.0;

// Into [0, 360).
float WrapDegrees(float a) {
  // NaN and infinity go back unchanged, since fmod has no useful answer for them.
  if (!std::isfinite(a)) return a;
  a = std::fmod(a, 360.0f);
  // fmod keeps the sign, so -30 becomes 330. A tiny negative angle plus 360 can round to exactly
  // 360, which the next line turns into 0.
  if (a < 0.0f) a += 360.0f;
  return a >= 360.0f ? 0.0f : a;
}

}  // namespace

CSTGBombSphereBase::CSTGBombSphereBase(float px, float py, float angle, float startSpeed)
    : speed(startSpeed), travelAngle(angle) {
  x = px;
  y = py;
  z = kDepth;
  red = RandomColourByte();
  green = RandomColourByte();
  blue = RandomColourByte();
}

void CSTGBombSphereBase::Move() {
  const float radians = travelAngle * platform::kDegreeToRadian;
  x += std::cos(radians) * speed;
  y += std::sin(radians) * speed;
}

void CSTGBombSphereBase::Pulse() {
  // The limits are tested after the step, so the scale overshoots them a little: from 0 it reaches
  // about 0.76 on the 38th call, and only then does the growth turn negative.
  scale += scaleGrowth;
  if (scale > kPulseTop) scaleGrowth = -kPulseStep;
  if (scale < kPulseBottom) scaleGrowth = kPulseStep;
}

void CSTGBombSphereBase::Explode() {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  // Without an effect manager the sphere is not ended. Both Work methods return before counting
  // the frame, so the next Work comes to Explode again.
  if (effects == nullptr) return;
  effects->AddEffect(std::make_unique<CSTGBomb1A_Explosion>(x, y), 0);
  if (stg::SystemServices* services = stg::GetSystemServices()) services->PlaySystemSE(kExplosionSound);
  End();
}

void CSTGBombSphereBase::Render() {
  CTexture* texture = BeginAdditiveDraw(stg::kBomb1AImage);
  if (texture == nullptr) return;
  texture->DrawRotated(kSrcLeft, kSrcTop, kSrcRight, kSrcBottom, x, y, kDepth, scale, scale, 0.0f, 0.0f, 0.0f,
                       OpaqueScaledColour(red, green, blue, colourFactor), kSpecular);
}

CSTGBomb1A1_Sphere1::CSTGBomb1A1_Sphere1(float px, float py, float angle, int32_t lifetime)
    : CSTGBombSphereBase(px, py, angle, kChaserSpeed), lifetime(lifetime) {}

void CSTGBomb1A1_Sphere1::Work() {
  // Aiming at its own course gives a difference of 0, so the sphere flies straight on its first
  // frame, and later too when there is neither enemy nor player.
  targetAngle = travelAngle;
  if (frameCounter > 0) {
    const CSTGTaskHit* hit = GetSTGTaskHit();
    const float toEnemy = hit != nullptr ? hit->GetAngleToEnemy(x, y) : CSTGTaskHit::kNoEnemyAngle;
    if (toEnemy < 65536.0f) {
      targetAngle = toEnemy;
    } else if (const CSTGPlayerBase* player = stg::FindPlayer()) {
      targetAngle = static_cast<float>(std::atan2(player->y - y, player->x - x)) * kDegreesPerRadian;
    }
    targetAngle = WrapDegrees(targetAngle);
  }
  // Turns the shorter way round. With travel 350 and target 10, d is -340, so the angle grows to
  // 352.5 and passes through 0 instead of swinging back. Truncation makes a difference under one
  // degree count as 0, which stops the turning. Exactly 180 either way turns upwards.
  const int32_t d = TruncateToInt32(targetAngle - travelAngle);
  if ((d > 0 && d <= 180) || d <= -180) {
    travelAngle += turnRate;
  } else if (d > 180 || (d > -180 && d < 0)) {
    travelAngle -= turnRate;
  }
  travelAngle = WrapDegrees(travelAngle);
  speed = std::min(speed + kChaserAcceleration, kChaserTopSpeed);
  Move();
  Pulse();
  // Set after this frame's turn, so the faster rate first acts on the next frame.
  if (frameCounter == kChaserQuickTurnFrame) turnRate = kChaserQuickTurnRate;
  // Tested for equality before the damage call: the exploding frame adds no circle of the sphere's
  // own, and a negative lifetime would never match.
  if (frameCounter == lifetime) {
    Explode();
    return;
  }
  stg::AddSpellDamageCircle(GetEffectId(), x, y, kHitRadius, kChaserDamage);
  ++frameCounter;
}

void CSTGBomb1A1_Sphere1::Delete() { Explode(); }

CSTGBomb1A2_Sphere1::CSTGBomb1A2_Sphere1(float px, float py, float angle)
    : CSTGBombSphereBase(px, py, angle, kReturnerSpeed) {}

void CSTGBomb1A2_Sphere1::Work() {
  // Counts 0 to 44 take 45 x 1/3 from the speed of 15, leaving about 0 when the angle flips at 45.
  // Counts 46 to 90 add 45 x 2/9, reaching about 10. That is some 330 pixels out and 230 back, so
  // the sphere explodes about 100 pixels from its start. Changing one of these constants alone
  // breaks the stop at the turn.
  if (frameCounter <= kReturnerTurnFrame - 1) {
    speed -= kReturnerDeceleration;
  } else if (frameCounter == kReturnerTurnFrame) {
    travelAngle += 180.0f;
  } else {
    speed += kReturnerAcceleration;
  }
  Move();
  Pulse();
  if (frameCounter == kReturnerEndFrame) {
    Explode();
    return;
  }
  stg::AddSpellDamageCircle(GetEffectId(), x, y, kHitRadius, kReturnerDamage);
  ++frameCounter;
}
