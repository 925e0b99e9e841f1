/*
 * Each setter turns a request into fields and a mode, replacing whatever program ran before; Step
 * then advances that mode once per call. Timed and approach programs, and a shot with no program,
 * share the move by speed and angle at the end of Step, while the curve writes the position itself
 * and returns early. A finished program goes through Stop, which leaves the shot standing with
 * mode kNone.
 */
#include "stg/shot/script_shot_movement.h"

#include <cmath>

#include "framework/math/int_truncate.h"
#include "platform/gl/d3dx_math.h"
#include "stg/aim_angle.h"
#include "stg/game_random.h"
#include "stg/shot/shot_base.h"

namespace {

float Length(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }
float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// An offset that keeps cx + d inside [low, high] where one step can: none when it leaves on both
// sides, turned back when it leaves on one.
float KeepInside(float c, float d, float low, float high) {
  const bool below = c + d < low;
  const bool above = c + d > high;
  if (below && above) return 0.0f;
  // With c 10, d -30 and the range 0 to 100, the sum -20 is too low and +30 comes back.
  if (below) return std::fabs(d);
  if (above) return -std::fabs(d);
  return d;
}

}  // namespace

void ScriptShotMovement::Stop(CSTGShotBase& shot) {
  directionX = directionY = 0.0f;
  // Zero speed makes the move at the end of Step add nothing; the angle stays, so the shot keeps
  // its heading.
  shot.speed = 0.0f;
  mode = kNone;
}

// A distance of 100 at speed 3 gives 33 frames: 33 steps carry the shot 99, and the next one stops
// it.
void ScriptShotMovement::SetMovePosition01(CSTGShotBase& shot, float x, float y, float v) {
  const float dx = x - shot.x, dy = y - shot.y;
  shot.speed = v;
  shot.angle = stg::AimAngleUnwrapped(dx, dy);
  directionX = stg::CosDegrees(shot.angle) * v;
  directionY = stg::SinDegrees(shot.angle) * v;
  // A speed of 0 gives the longest count: the shot stands in its timed move.
  framesLeft = static_cast<float>(TruncateToInt32(Length(dx, dy) / v));
  mode = kTimed;
}

void ScriptShotMovement::SetMovePosition02(CSTGShotBase& shot, float x, float y, float frames) {
  const float n = frames;
  const float dx = x - shot.x, dy = y - shot.y;
  shot.angle = stg::AimAngleUnwrapped(dx, dy);
  // 0 frames makes these quotients non-finite, but Step then stops the shot before using its
  // speed.
  directionX = dx / n;
  directionY = dy / n;
  shot.speed = Length(directionX, directionY);
  framesLeft = n;
  mode = kTimed;
}

void ScriptShotMovement::SetMovePosition03(CSTGShotBase& shot, float x, float y, float weight0, float maximum) {
  if (x > shot.x) directionX = 1.0f;
  else if (x < shot.x) directionX = -1.0f;
  targetX = x;
  targetY = y;
  weight = weight0;
  maximumSpeed = maximum;
  mode = kApproach;
  // Aimed once here: Step changes the speed alone, so the approach runs along a fixed line.
  shot.angle = stg::AimAngleUnwrapped(x - shot.x, y - shot.y);
}

void ScriptShotMovement::SetMovePositionHermite(CSTGShotBase& shot, float x, float y, float startSpeed,
                                                float startAngle, float endSpeed, float endAngle, float frames) {
  mode = kHermite;
  startX = shot.x;
  startY = shot.y;
  startTangentX = stg::CosDegrees(startAngle) * startSpeed;
  startTangentY = stg::SinDegrees(startAngle) * startSpeed;
  endX = x;
  endY = y;
  endTangentX = stg::CosDegrees(endAngle) * endSpeed;
  endTangentY = stg::SinDegrees(endAngle) * endSpeed;
  t = 0.0f;
  tStep = 1.0f / frames;
}

void ScriptShotMovement::SetMovePositionRandom01(CSTGShotBase& shot, float dx, float dy, float maximum, float left,
                                                 float top, float right, float bottom) {
  // Both draws are made even for a zero offset, so the number of draws does not depend on the
  // arguments.
  if (stg::RandReal(0.0, 256.0) < 128.0) dx = -dx;
  if (stg::RandReal(0.0, 256.0) < 128.0) dy = -dy;
  dx = KeepInside(shot.x, dx, left, right);
  dy = KeepInside(shot.y, dy, top, bottom);
  targetX = shot.x + dx;
  targetY = shot.y + dy;
  if (dx != 0.0f) directionX = Sign(dx);
  weight = 15.0f;
  maximumSpeed = maximum;
  mode = kApproach;
  shot.angle = stg::AimAngleUnwrapped(targetX - shot.x, targetY - shot.y);
}

void ScriptShotMovement::Step(CSTGShotBase& shot) {
  switch (mode) {
    case kTimed:
      if (framesLeft == 0.0f) Stop(shot);
      framesLeft -= 1.0f;
      break;
    case kApproach: {
      const float d = Length(targetX - shot.x, targetY - shot.y);
      if (d < 1.0f) {
        // Stopped without dividing: a weight of 0 would make 0 / 0.
        Stop(shot);
      } else {
        // At weight 15 a distance of 150 gives speed 10 and, once 140 remain, about 9.33, so the
        // shot slows as it nears unless the maximum is lower still.
        shot.speed = d / weight;
        if (shot.speed > maximumSpeed) shot.speed = maximumSpeed;
      }
      break;
    }
    case kHermite: {
      const platform::D3DXVECTOR2 p0{startX, startY};
      const platform::D3DXVECTOR2 t0{startTangentX, startTangentY};
      const platform::D3DXVECTOR2 p1{endX, endY};
      const platform::D3DXVECTOR2 t1{endTangentX, endTangentY};
      platform::D3DXVECTOR2 p;
      platform::D3DXVec2Hermite(&p, &p0, &t0, &p1, &t1, t);
      t += tStep;
      directionX = Sign(p.x - shot.x);
      directionY = Sign(p.y - shot.y);
      if (t > 1.0f) {
        Stop(shot);
        return;
      }
      // Speed and angle come from the gap to the new point, so they are worked out before the
      // position is overwritten.
      shot.speed = Length(p.x - shot.x, p.y - shot.y);
      shot.angle = stg::AimAngleUnwrapped(p.x - shot.x, p.y - shot.y);
      shot.x = p.x;
      shot.y = p.y;
      return;
    }
    default:
      break;
  }
  shot.x += stg::CosDegrees(shot.angle) * shot.speed;
  shot.y += stg::SinDegrees(shot.angle) * shot.speed;
}
