#pragma once
// Timed bullets: a bullet carrying a program of keyframe entries, each due at a frame of its own
// counter (which runs once its delay is over), and child shots it releases at given frames at its own
// position and heading. CreateShotA makes CSTGShot401 (polar or x/y motion entries); the first
// generation's B-type bullet is CSTGShot402, which turns towards a target angle.
//
// In an entry, NULL (2147483647, stored as 2147483648.0 in a float) keeps the current value and a
// NULL graphic keeps the current graphic. Each entry records the manager's direction type and shot
// colour when it is added. An entry of frame 0 is applied when it is added and, since it stays, again
// on the first moving frame.
#include <cstddef>
#include <cstdint>
#include <new>

#include "stg/shot/obj_shot.h"
#include "stg/shot/timed_schedule.h"

// Aligned to a cache line: a frame with nothing due reads its first four lines (five for an x/y
// step), which it names to the work walk; a frame with something due adds the lines of the schedules'
// heads and of the next entry, each entry a line of its own.
class alignas(64) CSTGShot401 : public CSTGObjShot {
 public:
  struct alignas(64) Entry {
    uint8_t byVelocity = 0;  // an x/y entry
    float angularVelocity = 0.0f;
    float acceleration = 0.0f;
    float maximumSpeed = 0.0f;
    int32_t frame = 0;
    float speed = 0.0f;
    float angle = 0.0f;
    float maximumVelocityX = 0.0f;
    float maximumVelocityY = 0.0f;
    float accelerationX = 0.0f;
    float accelerationY = 0.0f;
    int32_t graphic = 0;
    int32_t directionType = 0;
    float red = 0.0f, green = 0.0f, blue = 0.0f;
  };
  // A program of up to this many entries and one child keeps them inside the bullet.
  static constexpr size_t kInlineEntries = 4;
  static constexpr size_t kInlineChildren = 1;

  CSTGShot401(float x, float y, int32_t delay, int32_t life);
  ~CSTGShot401() override;

  // From and back to this class's block pool.
  static void* operator new(std::size_t size, std::align_val_t alignment);
  static void operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept;

  void Work() override;

  void SetShotDataA(int32_t frame, float speed, float angle, float angularVelocity, float acceleration,
                    float maximumSpeed, int32_t graphic);
  void SetShotDataA_XY(int32_t frame, float velocityX, float velocityY, float accelerationX, float accelerationY,
                       float maximumVelocityX, float maximumVelocityY, int32_t graphic);
  // The child is owned from now on and released at that frame.
  void AddChildShot(int32_t frame, CSTGShotBase* child);

  size_t PendingEntries() const { return step_.scheduleEnded != 0 ? 0 : entries_.Size(); }
  size_t PendingChildren() const { return step_.scheduleEnded != 0 ? 0 : children_.Size(); }

 private:
  // What a frame's motion reads of the current entry: a polar entry's turn, acceleration and top
  // speed, or an x/y entry's accelerations and limits.
  struct PolarStep {
    float angularVelocity = 0.0f;
    float acceleration = 0.0f;
    float maximumSpeed = 0.0f;
  };
  struct AxisStep {
    float accelerationX;
    float accelerationY;
    float maximumVelocityX;
    float maximumVelocityY;
  };
  struct Step {
    uint8_t byVelocity = 0;
    // Both schedules are past their last item and destroyed; the bullet's end then reads none of
    // their lines, which have long left the cache by then.
    uint8_t scheduleEnded = 0;
    // The lines the frame before the next due one names, found while the schedules were last read;
    // kept here, in a line every frame reads, so naming them reads no schedule.
    uint16_t dueLines = 0;
    union {
      PolarStep polar{};
      AxisStep axes;
    };
  };

  void Append(Entry entry);
  // The schedules again after they ended (an item added later starts them anew, empty).
  void ReopenSchedules();
  // An entry applied: NULL kept, aimed under PLAYER, turned from the heading under SEQUENCE (only in
  // flight, not when a frame-0 entry is added), its graphic and colour taken.
  void Apply(const Entry& entry, bool inFlight);
  // nextDue_ and the due frame's lines from the two schedules, after either has changed, and the
  // lines the next frame reads.
  void UpdateNextDue();
  // workLines for the next frame, handed to the manager when they change.
  void NameWorkLines() {
    const uint16_t lines = frameCounter >= nextDue_ ? step_.dueLines : StepLines();
    if (lines != workLines) TellWorkLines(lines);
  }
  // The lines a frame with nothing due reads: up to the end of its polar or x/y step.
  uint16_t StepLines() const {
    return step_.byVelocity != 0 ? LinesBefore(&step_ + 1) : LinesBefore(&step_.polar + 1);
  }
  [[gnu::noinline]] void TellWorkLines(uint16_t lines);
  // The lines from the bullet's start up to the one holding the byte before `end` (folded to a
  // constant for a member's end).
  uint16_t LinesBefore(const void* end) const {
    const auto bytes = static_cast<const unsigned char*>(end) - reinterpret_cast<const unsigned char*>(this);
    return static_cast<uint16_t>((2u << ((bytes - 1) / 64)) - 1);
  }
  uint16_t DueFrameLines() const;
  // A frame's change of heading and speed by an x/y entry; out of line, so the usual polar step
  // needs no stack.
  [[gnu::noinline]] void StepByVelocity();
  // Starts fetching the head of the child due next, a shot of its own, while the frame's start runs.
  [[gnu::noinline]] void PrefetchDueChild();
  // A frame on which something may be due, kept out of Work: the usual frame then needs few registers
  // and no schedule code.
  [[gnu::noinline]] void WorkDueFrame();
  void TakeDueEntries();
  void ReleaseDueChildren();
  // A frame's step, move, animation and hit circles, the same whether or not something is due.
  [[gnu::always_inline]] inline void MoveFrame();

  // The frame before which neither schedule has anything due; the schedules are read only on the
  // frames they name.
  int32_t nextDue_ = INT32_MIN;
  Step step_;
  // Destroyed by hand once ended (see Step::scheduleEnded).
  union {
    TimedSchedule<TimedChild, kInlineChildren> children_;
  };
  union {
    TimedSchedule<Entry, kInlineEntries> entries_;
  };
};

class CSTGShot402 : public CSTGObjShot {
 public:
  // A target or heading of exactly this means: towards the player.
  static constexpr float kAimAtPlayer = 65536.0f;

  struct Entry {
    int32_t frame = 0;
    float speed = 0.0f;
    float angle = 0.0f;
    float targetAngle = 0.0f;
    float turnRate = 0.0f;
    float acceleration = 0.0f;
    float maximumSpeed = 0.0f;
    int32_t graphic = 0;
    int32_t directionType = 0;
    float red = 0.0f, green = 0.0f, blue = 0.0f;
  };

  CSTGShot402(float x, float y, int32_t delay, int32_t life);

  void Work() override;

  void SetShotDataB(int32_t frame, float speed, float angle, float targetAngle, float turnRate, float acceleration,
                    float maximumSpeed, int32_t graphic);
  void AddChildShot(int32_t frame, CSTGShotBase* child);

  const Entry& CurrentEntry() const { return current_; }

 private:
  void Apply(const Entry& entry, bool inFlight);

  Entry current_;  // its speed and angle are the working ones
  TimedSchedule<Entry> entries_;
  TimedSchedule<TimedChild> children_;
};

