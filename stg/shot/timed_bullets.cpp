#include "stg/shot/timed_bullets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

#include "framework/math/int_truncate.h"
#include "platform/gl/d3dx_math.h"
#include "stg/aim_angle.h"
#include "stg/shot/shot_block_pool.h"

namespace {

// One axis of an x/y entry: the velocity plus its acceleration, held at the maximum once it reaches it
// in the acceleration's direction.
float AccelerateAxis(float velocity, float acceleration, float maximum) {
  if ((acceleration < 0.0f && velocity < maximum) || (acceleration > 0.0f && velocity >= maximum)) return maximum;
  return velocity;
}

}  // namespace

namespace {

// Timed bullets come and go by the hundred per frame.
using Shot401Blocks = stg::ShotBlockPool<sizeof(CSTGShot401), alignof(CSTGShot401)>;

}  // namespace

void* CSTGShot401::operator new(std::size_t size, std::align_val_t) {
  if (size != sizeof(CSTGShot401)) return ::operator new(size, std::align_val_t{alignof(CSTGShot401)});
  return Shot401Blocks::Take();
}

void CSTGShot401::operator delete(void* memory, std::size_t size, std::align_val_t) noexcept {
  if (size != sizeof(CSTGShot401)) return ::operator delete(memory, std::align_val_t{alignof(CSTGShot401)});
  Shot401Blocks::Give(memory);
}

CSTGShot401::CSTGShot401(float x0, float y0, int32_t delay0, int32_t life0) : children_(), entries_() {
  Place(x0, y0, 0.0f, 0.0f, delay0, life0);
  SetGraphic(-65535);
  NameWorkLines();
}

CSTGShot401::~CSTGShot401() {
  if (step_.scheduleEnded != 0) return;
  entries_.~TimedSchedule();
  children_.~TimedSchedule();
}

void CSTGShot401::ReopenSchedules() {
  if (step_.scheduleEnded == 0) return;
  new (&children_) TimedSchedule<TimedChild, kInlineChildren>();
  new (&entries_) TimedSchedule<Entry, kInlineEntries>();
  step_.scheduleEnded = 0;
}

void CSTGShot401::UpdateNextDue() {
  nextDue_ = std::min(entries_.NextFrame(), children_.NextFrame());
  if (nextDue_ == INT32_MAX) {
    // Nothing is ever due again: the lines are hot now, and not at the bullet's end.
    entries_.~TimedSchedule();
    children_.~TimedSchedule();
    step_.scheduleEnded = 1;
    step_.dueLines = StepLines();
  } else {
    step_.dueLines = DueFrameLines();
  }
  NameWorkLines();
}

uint16_t CSTGShot401::DueFrameLines() const {
  const auto start = reinterpret_cast<uintptr_t>(this);
  // The lines of [from, from + bytes) when they lie inside the bullet; a spilled schedule's items
  // lie elsewhere and are read cold.
  const auto linesOf = [start](const void* from, size_t bytes) -> uint16_t {
    const auto first = reinterpret_cast<uintptr_t>(from);
    if (first < start || first + bytes > start + sizeof(CSTGShot401)) return 0;
    const auto firstLine = static_cast<unsigned>((first - start) / 64);
    const auto lastLine = static_cast<unsigned>((first + bytes - 1 - start) / 64);
    return static_cast<uint16_t>(((2u << lastLine) - 1) & ~((1u << firstLine) - 1));
  };
  uint16_t lines = StepLines();
  lines |= linesOf(&children_, sizeof(children_));
  lines |= linesOf(&entries_, entries_.HeadBytes());
  if (const Entry* next = entries_.Next())
    lines |= linesOf(next, sizeof(Entry));
  return lines;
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
  ReopenSchedules();
  e.directionType = stg::CurrentDirectionType();
  stg::CurrentShotColour(&e.red, &e.green, &e.blue);
  entries_.Add(e);
  if (e.frame == 0) Apply(e, false);
  UpdateNextDue();
}

void CSTGShot401::Apply(const Entry& entry, bool inFlight) {
  Entry e = entry;
  e.speed = stg::KeepOr(e.speed, speed);
  e.angle = stg::EntryAngle(e.angle, e.directionType, angle, inFlight, *this);
  stg::TakeEntryGraphic(*this, &e.graphic, e.red, e.green, e.blue);
  step_.byVelocity = e.byVelocity;
  if (e.byVelocity != 0)
    step_.axes = {e.accelerationX, e.accelerationY, e.maximumVelocityX, e.maximumVelocityY};
  else
    step_.polar = {e.angularVelocity, e.acceleration, e.maximumSpeed};
  angle = e.angle;
  speed = e.speed;
}

void CSTGShot401::AddChildShot(int32_t frame, CSTGShotBase* child) {
  ReopenSchedules();
  children_.Add({frame, 0.0f, std::unique_ptr<CSTGShotBase>(child)});
  UpdateNextDue();
}

void CSTGShot401::PrefetchDueChild() {
  // The schedule itself was fetched with the lines this bullet named; the child's head holds its
  // own fields that the release writes.
  if (step_.scheduleEnded != 0) return;
  if (const TimedChild* child = children_.Next(); child != nullptr && child->shot != nullptr)
    stg::PrefetchBytes(child->shot.get(), sizeof(CSTGShotBase));
}

void CSTGShot401::TellWorkLines(uint16_t lines) {
  workLines = lines;
  if (CSTGTaskShot* manager = GetShotManager()) manager->TakeWorkLines(*this);
}

void CSTGShot401::TakeDueEntries() {
  if (step_.scheduleEnded != 0) return;
  entries_.TakeDue(frameCounter, [this](const Entry& e) { Apply(e, true); });
}

void CSTGShot401::ReleaseDueChildren() {
  if (step_.scheduleEnded != 0) return;
  if (dying == 0) stg::ReleaseDueChildren(children_, frameCounter, owner, stg::PlaceAtParent(*this));
  UpdateNextDue();
}

void CSTGShot401::StepByVelocity() {
  const float radians = angle * platform::kDegreeToRadian;
  const AxisStep& axes = step_.axes;
  const float vx =
      AccelerateAxis(speed * std::cos(radians) + axes.accelerationX, axes.accelerationX, axes.maximumVelocityX);
  const float vy =
      AccelerateAxis(speed * std::sin(radians) + axes.accelerationY, axes.accelerationY, axes.maximumVelocityY);
  speed = std::sqrt(vx * vx + vy * vy);
  angle = stg::VelocityAngle(vx, vy);
}

void CSTGShot401::MoveFrame() {
  if (step_.byVelocity != 0) {
    StepByVelocity();
  } else {
    angle = stg::WrapAngle(angle + step_.polar.angularVelocity);
    speed = stg::Accelerate(speed, step_.polar.acceleration, step_.polar.maximumSpeed);
  }
  MoveAlongAngle();
  AnimationStep();
  RegisterHitCircles(x, y, rect, angle);
}

void CSTGShot401::Work() {
  // Before nextDue_ both schedules would answer that nothing is due; nothing in this frame adds to
  // them, and the frame's start changes neither the counter nor nextDue_.
  if (frameCounter >= nextDue_) [[unlikely]]
    return WorkDueFrame();
  if (!BeginFrame()) return;
  MoveFrame();
  frameCounter += 1;
  // The frame before a due one names what the due one reads.
  if (frameCounter >= nextDue_) [[unlikely]]
    NameWorkLines();
}

void CSTGShot401::WorkDueFrame() {
  PrefetchDueChild();
  if (!BeginFrame()) return;
  TakeDueEntries();
  MoveFrame();
  ReleaseDueChildren();
  frameCounter += 1;
  NameWorkLines();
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
