#include "stg/shot/timed_bullets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

#include "framework/math/int_truncate.h"
#include "platform/gl/d3dx_math.h"
#include "stg/aim_angle.h"

namespace {

// One axis of an x/y entry: the velocity plus its acceleration, held at the maximum once it reaches it
// in the acceleration's direction.
float AccelerateAxis(float velocity, float acceleration, float maximum) {
  if ((acceleration < 0.0f && velocity < maximum) || (acceleration > 0.0f && velocity >= maximum)) return maximum;
  return velocity;
}

}  // namespace

CSTGShot401::CSTGShot401(float x0, float y0, int32_t delay0, int32_t life0) {
  Place(x0, y0, 0.0f, 0.0f, delay0, life0);
  // Up to the end of what a polar entry's frame reads of the current entry.
  const auto* start = reinterpret_cast<const char*>(this);
  const auto* end = reinterpret_cast<const char*>(&current_.maximumSpeed + 1);
  prefetchExtraBytes = static_cast<uint16_t>(end - start - static_cast<std::ptrdiff_t>(sizeof(CSTGShotBase)));
  SetGraphic(-65535);
}

void CSTGShot401::UpdateNextDue() { nextDue_ = std::min(entries_.NextFrame(), children_.NextFrame()); }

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
  UpdateNextDue();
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
  UpdateNextDue();
}

void CSTGShot401::TakeDueEntries() {
  entries_.TakeDue(frameCounter, [this](const Entry& e) { Apply(e, true); });
}

void CSTGShot401::ReleaseDueChildren() {
  if (dying == 0) stg::ReleaseDueChildren(children_, frameCounter, owner, stg::PlaceAtParent(*this));
  UpdateNextDue();
}

void CSTGShot401::Work() {
  if (!BeginFrame()) return;
  // Before nextDue_ both schedules would answer that nothing is due; nothing in this frame adds to them.
  const bool due = frameCounter >= nextDue_;
  if (due) [[unlikely]]
    TakeDueEntries();
  float heading = angle, pace = speed;
  if (current_.byVelocity != 0) {
    const float radians = heading * platform::kDegreeToRadian;
    const float vx = AccelerateAxis(pace * std::cos(radians) + current_.accelerationX, current_.accelerationX,
                                    current_.maximumVelocityX);
    const float vy = AccelerateAxis(pace * std::sin(radians) + current_.accelerationY, current_.accelerationY,
                                    current_.maximumVelocityY);
    pace = std::sqrt(vx * vx + vy * vy);
    heading = stg::VelocityAngle(vx, vy);
  } else {
    heading = stg::WrapAngle(heading + current_.angularVelocity);
    pace = stg::Accelerate(pace, current_.acceleration, current_.maximumSpeed);
  }
  speed = pace;
  angle = heading;
  MoveAlongAngle();
  AnimationStep();
  RegisterHitCircles(x, y, rect, angle);
  if (due) [[unlikely]]
    ReleaseDueChildren();
  frameCounter += 1;
}

CSTGShot402::CSTGShot402(float x0, float y0, int32_t delay0, int32_t life0) {
  Place(x0, y0, 0.0f, 0.0f, delay0, life0);
  prefetchExtraBytes = static_cast<uint16_t>(sizeof(CSTGShot402) - sizeof(CSTGShotBase));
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
  if ((0 < d && d < 181) || d < -179)
    current_.angle += current_.turnRate;
  else if (d > 180 || (-179 <= d && d < 0))
    current_.angle -= current_.turnRate;
  current_.angle = stg::WrapAngle(current_.angle);
  angle = current_.angle;
  // This frame moves at the speed from before the acceleration, or at the maximum once the
  // accelerated speed has passed it; the working speed itself keeps changing.
  float pace = current_.speed;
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
