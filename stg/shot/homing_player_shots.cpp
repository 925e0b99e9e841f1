/*
 * Flies and draws two kinds of homing shot. An update first removes a shot that has left the field
 * or has no life, then refreshes the target angle, steers, moves, and registers damage at the new
 * position. The second kind shares that update and changes only the speed hook and the drawing.
 */
#include "stg/shot/homing_player_shots.h"

#include <algorithm>

#include "framework/math/int_truncate.h"
#include "stg/aim_angle.h"
#include "stg/hit/task_hit.h"
#include "stg/shot/player_shot_support.h"

namespace {

constexpr SourceRect kHomingRect{32, 185, 52, 205};
constexpr int32_t kLockFrame = 19;  // from the frame after it the angle is the target's
constexpr float kSpinStep = 4.0f;
constexpr float kMaxSpeed = 15.0f;

}  // namespace

CSTGShot101::CSTGShot101(float x0, float y0, float speed0, float angle0, double damage0) {
  rect = kHomingRect;
  x = x0;
  y = y0;
  speed = speed0;
  angle = angle0;
  damage = damage0;
  life = 1;
  // Starting on its own heading keeps the shot flying straight until an enemy angle replaces this
  // one.
  targetAngle = angle0;
}

void CSTGShot101::Work() {
  if (stg::OutsidePlayerShotField(x, y) || life <= 0) {
    RemoveSelf();
    return;
  }
  if (frameCounter > 0) {
    if (const CSTGTaskHit* hit = GetSTGTaskHit()) {
      const float toEnemy = hit->GetAngleToEnemy(x, y);
      // A result of 65536 or more counts as no target, so the last target angle stays in force.
      if (toEnemy < 65536.0f) targetAngle = stg::WrapAngle(toEnemy);
    }
  }
  if (frameCounter > kLockFrame) {
    angle = targetAngle;
  } else {
    // The turn is as many degrees as the shot's age, the short way round.
    const int32_t d = TruncateToInt32(targetAngle - angle);
    // At age 10 with angle 350 and target 20, d is -330, so the angle grows by 10 across the wrap.
    // The turn is not limited to d and may overshoot.
    const auto turn = static_cast<float>(frameCounter);
    if ((d > 0 && d < 181) || d < -179)
      angle += turn;
    else if (d > 180 || (d >= -179 && d < 0))
      angle -= turn;
    angle = stg::WrapAngle(angle);
  }
  MoveAlongAngle();
  AfterMove();
  RegisterDamageCircles(x, y, rect, angle, damage);
  spin += kSpinStep;
  if (spin > 360.0f) spin = 0.0f;
  frameCounter += 1;
}

void CSTGShot101::Render() {
  if (stg::ScreenEffectRunning()) {
    stg::AddPlayerShotQuad(CSTGTaskShot::kBuiltinAdditive, rect, x, y, 1.5f, 1.5f, angle + 90.0f, stg::OpaqueGrey(32));
  } else {
    stg::AddPlayerShotQuad(CSTGTaskShot::kBuiltinAdditive, rect, x, y, 1.0f, 1.0f, angle - spin, stg::OpaqueGrey(128));
  }
}

CSTGShot102::CSTGShot102(float x0, float y0, float speed0, float angle0, double damage0)
    : CSTGShot101(x0, y0, speed0, angle0, damage0) {}

void CSTGShot102::AfterMove() { speed = std::min(speed * 1.1f, kMaxSpeed); }

void CSTGShot102::Render() {
  const int32_t grey = stg::ScreenEffectRunning() ? 16 : 64;
  stg::AddPlayerShotQuad(CSTGTaskShot::kBuiltinAdditive, rect, x, y, 2.0f, 2.0f, angle - spin, stg::OpaqueGrey(grey));
}
