/*
 * Runs lasers whose motion is rewritten by entries due at frames of their own counter. The two
 * straight lasers put their own motion between BeginTimedFrame, which may end the frame early, and
 * FinishTimedFrame, which registers the segment, releases children and advances the counters. The
 * curving laser has its own Work, which moves a head and extends a trail behind it. An entry of
 * frame 0 is applied when it is added, and again if Work meets it at counter 0.
 */
#include "stg/shot/timed_lasers.h"

#include <algorithm>

#include "stg/aim_angle.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/shot/laser_segment.h"
#include "stg/shot/obj_shot.h"

namespace {

constexpr int32_t kEndFadeFrames = 10;
constexpr int32_t kEndFadePerFrame = 25;

}  // namespace

CSTGTimedStraightLaser::CSTGTimedStraightLaser(float x0, float y0, float length0, float width0, int32_t killTime,
                                               int32_t code, int32_t delay0) {
  x = x0;
  y = y0;
  length = length0;
  width = width0;
  laserKillTime = killTime;
  SetGraphic(code);
  delay = delay0;
}

// BeginTimedFrame and the curving laser's Work both end the frame when this kind of call returns
// 1; a straight laser that is not dying reports 0.
int32_t CSTGTimedStraightLaser::UpdateDeletion() {
  StartDyingOnNoLife(0);
  return dying != 0 ? DyingStep() : 0;
}

bool CSTGTimedStraightLaser::BeginTimedFrame() {
  if (UpdateDeletion() == 1) return false;
  if (frameCounter == laserKillTime) {
    RemoveSelf();
    return false;
  }
  // The delay and the counter run together here, so the delay uses up kill time: with a delay of
  // 20, growth first rises at counter 20. The min lands exactly on 1.0, which FinishTimedFrame
  // tests with ==.
  if (delay < 1) growth = std::min(growth + 0.1f, 1.0f);
  // With a kill time of 60, counters 51 to 59 each take 25, so 255 falls to 30 before counter 60
  // removes the laser. The 64-bit subtraction cannot overflow for a very low kill time.
  if (static_cast<int64_t>(frameCounter) > static_cast<int64_t>(laserKillTime) - kEndFadeFrames)
    fadeAlpha = std::max(fadeAlpha - kEndFadePerFrame, 0);
  return true;
}

void CSTGTimedStraightLaser::FinishTimedFrame(bool childCounterOne) {
  AnimationStep();
  OpenGrazeWindow();
  // Any fade stops the segment, so with a kill time of 60 it is last registered at counter 50. The
  // dying branch must still advance the counters, or the kill time would never come.
  if (growth == 1.0f && fadeAlpha == 255) {
    if (dying != 0) {
      frameCounter += 1;
      delay -= 1;
      return;
    }
    const CAngleCosSin& heading = Heading();
    stg::RegisterLaserSegment(this, kSideEnemy, x, y, x + length * heading.Cos(), y + length * heading.Sin(), width);
  }
  if (dying == 0) {
    stg::ReleaseDueChildren(children_, frameCounter, owner, [&](CSTGShotBase& child, float distance) {
      const CAngleCosSin& heading = Heading();
      // The child's own position and angle act as offsets. A child made at (5, 0) with distance
      // 30, on a laser at (100, 50) heading 90, starts at (105, 80).
      child.x += heading.Cos() * distance + x;
      child.y += heading.Sin() * distance + y;
      child.angle += angle;
      // A timed child whose counter is already 1 passes over its own frame-0 items, since TakeDue
      // skips earlier frames.
      child.frameCounter = childCounterOne ? 1 : child.frameCounter + 1;
    });
  }
  frameCounter += 1;
  delay -= 1;
}

void CSTGTimedStraightLaser::AddChildShot(int32_t frame, float distance, CSTGShotBase* child) {
  children_.Add({frame, distance, std::unique_ptr<CSTGShotBase>(child)});
}

void CSTGTimedStraightLaser::Render() {
  // The fade scales the colour factors while the first component stays 255; a fade of 30 with
  // factor 0.5 gives 15.
  const auto f = static_cast<float>(fadeAlpha);
  AddLaserQuad(EnemyBatch(true), x, y, length, growth,
               PackColour(255.0f, f * factorRed, f * factorGreen, f * factorBlue));
  if (dying == 0) AddOriginGlow();
}

CSTGLaser201::CSTGLaser201(float x0, float y0, float length0, float width0, int32_t killTime, int32_t code,
                           int32_t delay0)
    : CSTGTimedStraightLaser(x0, y0, length0, width0, killTime, code, delay0) {
  // This is the travel angle that a first entry with a NULL one keeps.
  current_.travelAngle = 90.0f;
}

void CSTGLaser201::SetLaserDataA(int32_t frame, float angle0, float angularVelocity0, float lengthChange0,
                                 float travelSpeed0, float travelAngle0) {
  Entry e{frame, angle0, angularVelocity0, lengthChange0, travelSpeed0, travelAngle0, stg::CurrentDirectionType()};
  // Added at frame 0 the laser is aimed at once, and the entry keeps the aimed angle.
  if (frame == 0 && e.angle != stg::kKeepValue && e.directionType == CSTGTaskShot::kDirectionPlayer)
    e.angle += GetAngleToPlayer();
  // Added after the aiming, because Apply does not aim the laser angle: the second application at
  // counter 0 reuses the aimed value.
  entries_.Add(e);
  if (frame == 0) Apply(e, false);
}

void CSTGLaser201::Apply(const Entry& entry, bool inFlight) {
  Entry e = entry;
  e.angle = stg::KeepOr(e.angle, current_.angle);
  e.travelSpeed = stg::KeepOr(e.travelSpeed, current_.travelSpeed);
  // The travel angle honours the direction type in flight; added at frame 0 it is taken as it is.
  e.travelAngle = inFlight ? stg::EntryAngle(e.travelAngle, e.directionType, current_.travelAngle, true, *this)
                           : stg::KeepOr(e.travelAngle, current_.travelAngle);
  current_ = e;
  angle = e.angle;
}

void CSTGLaser201::Work() {
  if (!BeginTimedFrame()) return;
  entries_.TakeDue(frameCounter, [this](const Entry& e) { Apply(e, true); });
  length += current_.lengthChange;
  // Travel is independent of the laser's own angle: a laser pointing at 90 with travel angle 0 and
  // speed 2 slides sideways by 2 a frame.
  travel_.Update(current_.travelAngle);
  x += travel_.Cos() * current_.travelSpeed;
  y += travel_.Sin() * current_.travelSpeed;
  current_.angle = stg::WrapAngle(current_.angle + current_.angularVelocity);
  angle = current_.angle;
  FinishTimedFrame(false);
}

CSTGLaser202::CSTGLaser202(EnemyRef ownerEnemy, float x0, float y0, float length0, float width0, int32_t killTime,
                           int32_t code, int32_t delay0)
    : CSTGTimedStraightLaser(x0, y0, length0, width0, killTime, code, delay0),
      ownerEnemy_(ownerEnemy),
      baseX_(x0),
      baseY_(y0) {}

void CSTGLaser202::FollowOwner() {
  const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  if (enemies == nullptr) return;
  if (const CSTGEnemyBase* enemy = enemies->Resolve(ownerEnemy_)) {
    baseX_ = enemy->x;
    baseY_ = enemy->y;
  }
}

void CSTGLaser202::SetLaserDataB(int32_t frame, float lengthChange0, float orbitDistance0, float orbitDistanceChange0,
                                 float orbitAngle0, float orbitAngularVelocity0, float laserAngle0,
                                 float laserAngularVelocity0) {
  // The values follow the field order of Entry, not the parameter order; two swapped floats would
  // still compile.
  const Entry e{frame,         lengthChange0,          laserAngle0,           laserAngularVelocity0,
                orbitDistance0, orbitDistanceChange0, orbitAngle0, orbitAngularVelocity0, stg::CurrentDirectionType()};
  entries_.Add(e);
  if (frame != 0) return;
  FollowOwner();
  // Must precede the placement below, which reads the orbit distance and angle from current_ with
  // NULLs already resolved.
  Apply(e, false);
  x = baseX_ + stg::CosDegrees(current_.orbitAngle) * current_.orbitDistance;
  y = baseY_ + stg::SinDegrees(current_.orbitAngle) * current_.orbitDistance;
}

void CSTGLaser202::Apply(const Entry& entry, bool inFlight) {
  Entry e = entry;
  if (e.laserAngle == stg::kKeepValue)
    e.laserAngle = current_.laserAngle;
  else if (!inFlight && e.directionType == CSTGTaskShot::kDirectionPlayer)
    e.laserAngle += GetAngleToPlayer();
  e.orbitDistance = stg::KeepOr(e.orbitDistance, current_.orbitDistance);
  e.orbitAngle = stg::KeepOr(e.orbitAngle, current_.orbitAngle);
  current_ = e;
  angle = e.laserAngle;
  speed = e.lengthChange;  // the speed field shows the length change
}

void CSTGLaser202::Work() {
  if (!BeginTimedFrame()) return;
  entries_.TakeDue(frameCounter, [this](const Entry& e) { Apply(e, true); });
  // A shrinking orbit stops at the base point, 5 with a change of -2 going 3, 1, 0, instead of
  // coming out on the other side.
  current_.orbitDistance = std::max(current_.orbitDistance + current_.orbitDistanceChange, 0.0f);
  // The position uses the angle from before the turn: an orbit angle of 90 with velocity 3 places
  // this frame at 90 and the next at 93.
  const float theta = current_.orbitAngle;
  current_.orbitAngle = stg::WrapAngle(theta + current_.orbitAngularVelocity);
  FollowOwner();
  length += current_.lengthChange;
  x = baseX_ + stg::CosDegrees(theta) * current_.orbitDistance;
  y = baseY_ + stg::SinDegrees(theta) * current_.orbitDistance;
  current_.laserAngle = stg::WrapAngle(current_.laserAngle + current_.laserAngularVelocity);
  angle = current_.laserAngle;
  FinishTimedFrame(true);
}

CSTGLaser203::CSTGLaser203(float x0, float y0, float width0, int32_t length0, int32_t code, int32_t delay0) {
  x = x0;
  y = y0;
  width = width0;
  length = std::clamp(length0, kMinimumLength, kMaximumTrailLength);
  SetGraphic(code);
  delay = delay0;
}

void CSTGLaser203::SetLaserDataC(int32_t frame, float speed0, float angle0, float angularVelocity0,
                                 float acceleration0, float maximumSpeed0) {
  const Entry e{frame, speed0, angle0, angularVelocity0, acceleration0, maximumSpeed0, stg::CurrentDirectionType()};
  entries_.Add(e);
  if (frame == 0) Apply(e, false);
}

void CSTGLaser203::Apply(const Entry& entry, bool inFlight) {
  Entry e = entry;
  // The working speed and angle are the laser's own fields here, so NULL keeps the accelerated
  // speed, not the one in current_.
  e.speed = stg::KeepOr(e.speed, speed);
  e.angle = stg::EntryAngle(e.angle, e.directionType, angle, inFlight, *this);
  current_ = e;
  angle = e.angle;
  speed = e.speed;
}

void CSTGLaser203::AddChildShot(int32_t frame, CSTGShotBase* child) {
  children_.Add({frame, 0.0f, std::unique_ptr<CSTGShotBase>(child)});
}

void CSTGLaser203::Work() {
  if (UpdateDeletion() == 1) return;
  // The counter stands still during the delay, unlike in the straight lasers, so entry frames
  // count from its end: a delay of 20 spends 20 calls here. Dying still goes on, as it is handled
  // above.
  if (delay >= 1) {
    delay -= 1;
    return;
  }
  entries_.TakeDue(frameCounter, [this](const Entry& e) { Apply(e, true); });
  speed = stg::Accelerate(speed, current_.acceleration, current_.maximumSpeed);
  angle = stg::WrapAngle(angle + current_.angularVelocity);
  MoveAlongAngle();
  if (dying == 0) stg::ReleaseDueChildren(children_, frameCounter, owner, stg::PlaceAtParent(*this));
  // Comes after the move and before RegisterTrail, so that the trail is registered in this frame's
  // state.
  ExtendTrail();
  AnimationStep();
  OpenGrazeWindow();
  if (dying == 0) RegisterTrail(kSideEnemy);
  frameCounter += 1;
}

void CSTGLaser203::Render() {
  CSTGTaskShot* manager = GetShotManager();
  if (manager == nullptr) return;
  AddTrailQuads(EnemyBatch(true), false);
}
