// The movement programs of CSTGEnemyBase and their script forms. Everything runs in f32 with the
// fixed constants below, so a replay moves every enemy exactly as the recorded play did.
#include <cmath>
#include <limits>

#include "framework/math/int_truncate.h"
#include "platform/gl/d3dx_math.h"
#include "stg/enemy/enemy_base.h"
#include "stg/game_random.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Angles are kept in degrees and turned into radians just before each sine or cosine, so both
// factors must stay f32 for the results to repeat exactly.
constexpr float kDegreesPerRadian = 180.0f / kPi;
constexpr float kRadiansPerDegree = kPi / 180.0f;

// Returns degrees from -180 to 180: (1, 0) gives 0 and (0, 1) gives 90. A zero offset gives 0, so
// a target at the enemy's own position still yields a usable angle.
float AngleTowards(float dx, float dy) { return std::atan2(dy, dx) * kDegreesPerRadian; }
float Length(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

// The sign rule of the random wander for one axis: the step keeps the position inside [low, high]
// where one step can; a range narrower than the step gives no step.
float BoundedStep(float position, float step, float low, float high) {
  // The result keeps the size of the step and changes at most its sign. At position 10 with limits
  // 0 and 100, a step of -20 would reach -10, so it becomes +20 and leads to 30.
  const bool below = position + step < low;
  const bool above = position + step > high;
  if (below && above) return 0.0f;
  if (below) return std::fabs(step);
  if (above) return -std::fabs(step);
  return step;
}

float Clamp(float v, float low, float high) {
  if (v < low) return low;
  if (v > high) return high;
  return v;
}

}  // namespace

// The angle and the velocity pair keep their old values; the enemy stands because StepAlongAngle
// multiplies by a speed of 0.
void CSTGEnemyBase::StopMovement() {
  speed = 0.0f;
  remainingFrames = 0.0f;
  moveMode = kMoveFree;
}

// The conversion works on a pair, so the current y goes in with the new x and only the converted x
// is kept. A running movement ends even when the conversion fails.
void CSTGEnemyBase::SetX(float value) {
  float cx, cy;
  if (ConvertCoordinate(value, y, &cx, &cy)) x = cx;
  StopMovement();
}

void CSTGEnemyBase::SetY(float value) {
  float cx, cy;
  if (ConvertCoordinate(x, value, &cx, &cy)) y = cy;
  StopMovement();
}

// The target is converted first because SetMoveBySpeed measures it directly against x and y.
void CSTGEnemyBase::SetMovePosition01(float tx, float ty, float v) {
  ConvertCoordinate(tx, ty, &tx, &ty);
  SetMoveBySpeed(tx, ty, v);
}

void CSTGEnemyBase::SetMovePosition02(float tx, float ty, double frames) {
  ConvertCoordinate(tx, ty, &tx, &ty);
  SetMoveByFrames(tx, ty, TruncateToInt32(frames));
}

void CSTGEnemyBase::SetMovePosition03(float tx, float ty, float divisor, float maximumSpeed) {
  ConvertCoordinate(tx, ty, &tx, &ty);
  SetMoveTarget(tx, ty, divisor, maximumSpeed);
}

void CSTGEnemyBase::SetMovePositionHermite(float tx, float ty, float startSpeed, float startAngle,
                                           float endSpeed, float endAngle, double frames) {
  ConvertCoordinate(tx, ty, &tx, &ty);
  SetMoveHermite(tx, ty, startSpeed, startAngle, endSpeed, endAngle, TruncateToInt32(frames));
}

// Only the steps are converted; the four limits pass through as given and are compared directly
// with x and y.
void CSTGEnemyBase::SetMovePositionRandom01(float stepX, float stepY, float maximumSpeed, float left,
                                            float top, float right, float bottom) {
  ConvertCoordinate(stepX, stepY, &stepX, &stepY);
  SetMoveRandom(stepX, stepY, maximumSpeed, left, top, right, bottom);
}

// The remaining frames stay a real: a speed of 0 gives an endless count (or NaN at the target)
// and the enemy stands in the straight mode.
void CSTGEnemyBase::SetMoveBySpeed(float tx, float ty, float v) {
  const float dx = tx - x;
  const float dy = ty - y;
  speed = v;
  angle = AngleTowards(dx, dy);
  const float radians = angle * kRadiansPerDegree;
  velocityX = std::cos(radians) * v;
  velocityY = std::sin(radians) * v;
  // Whole frames only: a distance of 100 at speed 3 gives 33, so Move takes 33 steps, covers 99
  // and stops on the next call, 1 short of the target. A distance below the speed gives 0 and no
  // step.
  remainingFrames = std::trunc(Length(dx, dy) / v);
  moveMode = kMoveStraight;
}

void CSTGEnemyBase::SetMoveByFrames(float tx, float ty, int32_t frames) {
  // A count of 0 or less becomes 1, which also avoids dividing by 0; the enemy then arrives in one
  // step. A distance of 120 in 60 frames gives speed 2.
  const float g = frames > 0 ? static_cast<float>(frames) : 1.0f;
  const float dx = tx - x;
  const float dy = ty - y;
  angle = AngleTowards(dx, dy);
  velocityX = dx / g;
  velocityY = dy / g;
  speed = Length(velocityX, velocityY);
  remainingFrames = g;
  moveMode = kMoveStraight;
}

void CSTGEnemyBase::SetMoveTarget(float tx, float ty, float divisor, float maximumSpeed) {
  // Here velocityX holds only the horizontal direction and keeps its old value when the target is
  // straight above or below. The speed is left for Move to work out from the distance.
  if (tx > x) velocityX = 1.0f;
  else if (tx < x) velocityX = -1.0f;
  targetX = tx;
  targetY = ty;
  approachDivisor = divisor;
  maxSpeed = maximumSpeed;
  moveMode = kMoveApproach;
  angle = AngleTowards(tx - x, ty - y);
}

// 0 frames: an infinite step, so the curve ends on its first frame.
void CSTGEnemyBase::SetMoveHermite(float tx, float ty, float startSpeed, float startAngle, float endSpeed,
                                   float endAngle, int32_t frames) {
  moveMode = kMoveHermite;
  curveStartX = x;
  curveStartY = y;
  const float a0 = startAngle * kRadiansPerDegree;
  const float a1 = endAngle * kRadiansPerDegree;
  startTangentX = std::cos(a0) * startSpeed;
  startTangentY = std::sin(a0) * startSpeed;
  curveEndX = tx;
  curveEndY = ty;
  endTangentX = std::cos(a1) * endSpeed;
  endTangentY = std::sin(a1) * endSpeed;
  curveParameter = 0.0f;
  // The parameter runs from 0 to 1, so 4 frames give a step of 0.25.
  parameterStep = frames != 0 ? 1.0f / static_cast<float>(frames) : std::numeric_limits<float>::infinity();
}

void CSTGEnemyBase::SetMoveRandom(float stepX, float stepY, float maximumSpeed, float left, float top,
                                  float right, float bottom) {
  // An even chance turns each axis around. Both draws are made on each call, x before y; another
  // count or order would shift the later random numbers and break replays.
  if (stg::RandReal(0.0, 256.0) < 128.0) stepX = -stepX;
  stepX = BoundedStep(x, stepX, left, right);
  if (stg::RandReal(0.0, 256.0) < 128.0) stepY = -stepY;
  stepY = BoundedStep(y, stepY, top, bottom);
  // Clamping catches a reversed step that overshoots the other limit: at x 5 within 0 to 10, a
  // step of 20 becomes -20, and the target -15 becomes 0.
  SetMoveTarget(Clamp(x + stepX, left, right), Clamp(y + stepY, top, bottom), 15.0f, maximumSpeed);
}

// Position follows angle and speed, not the velocity pair, so changing either of them during a
// straight move bends the path.
void CSTGEnemyBase::StepAlongAngle() {
  const float radians = angle * kRadiansPerDegree;
  x += std::cos(radians) * speed;
  y += std::sin(radians) * speed;
}

void CSTGEnemyBase::Move() {
  switch (moveMode) {
    case kMoveStraight:
      // Tested before the count goes down, so a count of 1 still gives a step. The stopping call
      // runs on through the step below, which adds nothing at speed 0.
      if (remainingFrames == 0.0f) {
        velocityX = velocityY = 0.0f;
        speed = 0.0f;
        moveMode = kMoveFree;
      }
      remainingFrames -= 1.0f;
      StepAlongAngle();
      return;
    case kMoveApproach: {
      const float d = Length(targetX - x, targetY - y);
      if (d < 1.0f) {
        // Stopped without dividing: a divisor of 0 would make 0 / 0.
        velocityX = velocityY = 0.0f;
        speed = 0.0f;
        moveMode = kMoveFree;
      } else {
        // The enemy slows as it nears: with divisor 15, a distance of 150 gives 10 and a distance
        // of 30 gives 2, each capped by maxSpeed. The angle stays as SetMoveTarget set it.
        speed = d / approachDivisor;
        if (speed > maxSpeed) speed = maxSpeed;
      }
      StepAlongAngle();
      return;
    }
    case kMoveHermite: {
      const platform::D3DXVECTOR2 p0{curveStartX, curveStartY};
      const platform::D3DXVECTOR2 t0{startTangentX, startTangentY};
      const platform::D3DXVECTOR2 p1{curveEndX, curveEndY};
      const platform::D3DXVECTOR2 t1{endTangentX, endTangentY};
      platform::D3DXVECTOR2 p;
      platform::D3DXVec2Hermite(&p, &p0, &t0, &p1, &t1, curveParameter);
      // The point is taken before the parameter advances. With a step of 0.25, four calls apply 0,
      // 0.25, 0.5 and 0.75; the fifth reaches 1.25 and ends the curve without moving the enemy.
      curveParameter += parameterStep;
      velocityX = x < p.x ? 1.0f : (x > p.x ? -1.0f : 0.0f);
      velocityY = y < p.y ? 1.0f : (y > p.y ? -1.0f : 0.0f);
      if (curveParameter > 1.0f) {
        velocityX = velocityY = 0.0f;
        speed = 0.0f;
        moveMode = kMoveFree;
        return;
      }
      // Speed and angle are derived from this frame's displacement, so they must be computed
      // before x and y take the new point.
      speed = Length(p.x - x, p.y - y);
      angle = AngleTowards(p.x - x, p.y - y);
      x = p.x;
      y = p.y;
      return;
    }
    default:
      StepAlongAngle();
      return;
  }
}
