/*
 * Moves bullets whose motion is rewritten at chosen frames of their own counter. The setters build
 * an entry, store it in a schedule and apply it at once when its frame is 0. Work then applies the
 * entries that are due, works out speed and angle, moves, registers hits, releases children and
 * only then advances the counter. CSTGShot401 keeps its working speed and angle in the shot's own
 * fields, CSTGShot402 in current_, from which it copies them out.
 */
#include "stg/shot/timed_bullets.h"

#include <cmath>

#include "framework/math/int_truncate.h"
#include "stg/aim_angle.h"

namespace {

// One axis of an x/y entry: the velocity plus its acceleration, held at the maximum once it reaches it
// in the acceleration's direction.
float AccelerateAxis(float velocity, float acceleration, float maximum) {
  // The sign of the acceleration makes the maximum a ceiling or a floor; with zero acceleration it
  // is ignored. A velocity of 3.5 with acceleration 0.5 and maximum 3.2 gives 3.2.
  if ((acceleration < 0.0f && velocity < maximum) || (acceleration > 0.0f && velocity >= maximum)) return maximum;
  return velocity;
}

}  // namespace

CSTGShot401::CSTGShot401(float x0, float y0, int32_t delay0, int32_t life0) {
  Place(x0, y0, 0.0f, 0.0f, delay0, life0);
  SetGraphic(-65535);
}

void CSTGShot401::SetShotDataA(int32_t frame, float speed0, float angle0, float angularVelocity0,
                               float acceleration0, float maximumSpeed0, int32_t code) {
  Entry e;
  e.frame = frame;
  e.speed = speed0;
  e.angle = angle0;
  e.angularVelocity = angularVelocity0;
  e.acceleration = acceleration0;
  e.maximumSpeed = maximumSpeed0;
  e.graphic = code;
  Append(e);
}

void CSTGShot401::SetShotDataA_XY(int32_t frame, float vx, float vy, float ax, float ay, float maxVx, float maxVy,
                                  int32_t code) {
  Entry e;
  e.frame = frame;
  e.speed = std::sqrt(vx * vx + vy * vy);
  // Stored in polar form, (3, 4) as speed 5, so that Apply treats both kinds of entry alike.
  // PLAYER therefore turns the starting velocity, but not the accelerations or maxima.
  e.angle = stg::VelocityAngle(vx, vy);
  e.maximumVelocityX = maxVx;
  e.maximumVelocityY = maxVy;
  e.accelerationX = ax;
  e.accelerationY = ay;
  e.graphic = code;
  e.byVelocity = 1;
  Append(e);
}

void CSTGShot401::Append(Entry e) {
  e.directionType = stg::CurrentDirectionType();
  stg::CurrentShotColour(&e.red, &e.green, &e.blue);
  entries_.Add(e);
  // The schedule holds the entry as written, because Apply resolves a copy. Under SEQUENCE an
  // angle of 30 thus sets the heading to 30 here and to 60 when it is applied again at counter 0.
  if (e.frame == 0) Apply(e, false);
}

void CSTGShot401::Apply(const Entry& entry, bool inFlight) {
  Entry e = entry;
  e.speed = stg::KeepOr(e.speed, speed);
  e.angle = stg::EntryAngle(e.angle, e.directionType, angle, inFlight, *this);
  stg::TakeEntryGraphic(*this, &e.graphic, e.red, e.green, e.blue);
  current_ = e;
  angle = e.angle;
  speed = e.speed;
}

void CSTGShot401::AddChildShot(int32_t frame, CSTGShotBase* child) {
  children_.Add({frame, 0.0f, std::unique_ptr<CSTGShotBase>(child)});
}

void CSTGShot401::StepByVelocity() {
  // The axis velocities are rebuilt from speed and angle, so both must be computed before either
  // field is overwritten.
  const float vx = AccelerateAxis(speed * stg::CosDegrees(angle) + current_.accelerationX, current_.accelerationX,
                                  current_.maximumVelocityX);
  const float vy = AccelerateAxis(speed * stg::SinDegrees(angle) + current_.accelerationY, current_.accelerationY,
                                  current_.maximumVelocityY);
  speed = std::sqrt(vx * vx + vy * vy);
  angle = stg::VelocityAngle(vx, vy);
}

void CSTGShot401::Work() {
  if (!BeginFrame()) return;
  // Entries come before the motion, so one due now already drives this frame.
  entries_.TakeDue(frameCounter, [this](const Entry& e) { Apply(e, true); });
  if (current_.byVelocity != 0) {
    StepByVelocity();
  } else {
    angle = stg::WrapAngle(angle + current_.angularVelocity);
    speed = stg::Accelerate(speed, current_.acceleration, current_.maximumSpeed);
  }
  MoveAlongAngle();
  AnimationStep();
  RegisterHitCircles(x, y, rect, angle);
  if (dying == 0) stg::ReleaseDueChildren(children_, frameCounter, owner, stg::PlaceAtParent(*this));
  frameCounter += 1;
}

CSTGShot402::CSTGShot402(float x0, float y0, int32_t delay0, int32_t life0) {
  Place(x0, y0, 0.0f, 0.0f, delay0, life0);
  SetGraphic(-65535);
}

void CSTGShot402::SetShotDataB(int32_t frame, float speed0, float angle0, float targetAngle0, float turnRate0,
                               float acceleration0, float maximumSpeed0, int32_t code) {
  Entry e;
  e.frame = frame;
  e.speed = speed0;
  e.angle = angle0;
  e.targetAngle = targetAngle0;
  e.turnRate = turnRate0;
  e.acceleration = acceleration0;
  e.maximumSpeed = maximumSpeed0;
  e.graphic = code;
  e.directionType = stg::CurrentDirectionType();
  stg::CurrentShotColour(&e.red, &e.green, &e.blue);
  entries_.Add(e);
  if (frame == 0) Apply(e, false);
}

void CSTGShot402::Apply(const Entry& entry, bool inFlight) {
  Entry e = entry;
  e.speed = stg::KeepOr(e.speed, current_.speed);
  e.angle = stg::EntryAngle(e.angle, e.directionType, current_.angle, inFlight, *this);
  stg::TakeEntryGraphic(*this, &e.graphic, e.red, e.green, e.blue);
  // Added at frame 0 an entry's heading may aim at the player too; in flight only its target.
  if (!inFlight && e.angle == kAimAtPlayer) e.angle = GetAngleToPlayer();
  // The target is looked up once per application, so the bullet turns towards where the player was
  // then, not after later movement.
  if (e.targetAngle == kAimAtPlayer) e.targetAngle = GetAngleToPlayer();
  current_ = e;
  angle = e.angle;
  speed = e.speed;
}

void CSTGShot402::AddChildShot(int32_t frame, CSTGShotBase* child) {
  children_.Add({frame, 0.0f, std::unique_ptr<CSTGShotBase>(child)});
}

void CSTGShot402::Work() {
  if (!BeginFrame()) return;
  entries_.TakeDue(frameCounter, [this](const Entry& e) { Apply(e, true); });
  // Turn the shorter way towards the target (by the truncated difference).
  const int32_t d = TruncateToInt32(current_.targetAngle - current_.angle);
  // From 350 towards 10 the difference is -340, so the angle grows through the wrap; from 10
  // towards 350 it is 340, so it shrinks. Both 180 and -180 turn the positive way, and a
  // difference under one degree truncates to 0 and holds the heading.
  if ((0 < d && d < 181) || d < -179)
    current_.angle += current_.turnRate;
  else if (d > 180 || (-179 <= d && d < 0))
    current_.angle -= current_.turnRate;
  current_.angle = stg::WrapAngle(current_.angle);
  angle = current_.angle;
  // This frame moves at the speed from before the acceleration, or at the maximum once the
  // accelerated speed has passed it; the working speed itself keeps changing.
  float pace = current_.speed;
  // With speed 2.5, acceleration 0.5 and maximum 3.2 the bullet moves at 2.5, 3.2, 3.2 while the
  // working speed becomes 3.0, 3.5, 4.0. A later entry with a NULL speed keeps the working speed,
  // not the capped one.
  current_.speed += current_.acceleration;
  if ((current_.acceleration < 0.0f && current_.speed < current_.maximumSpeed) ||
      (current_.acceleration > 0.0f && current_.speed > current_.maximumSpeed))
    pace = current_.maximumSpeed;
  speed = pace;
  MoveAlongAngle();
  AnimationStep();
  RegisterHitCircles(x, y, rect, angle);
  if (dying == 0) stg::ReleaseDueChildren(children_, frameCounter, owner, stg::PlaceAtParent(*this));
  frameCounter += 1;
}
