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

#include "stg/shot/obj_shot.h"
#include "stg/shot/timed_schedule.h"

class CSTGShot401 : public CSTGObjShot {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this) + entries_.Bytes() + children_.Bytes(); }
  struct Entry {
    int32_t frame = 0;
    float speed = 0.0f;
    float angle = 0.0f;
    float angularVelocity = 0.0f;
    float acceleration = 0.0f;
    float maximumSpeed = 0.0f;
    float maximumVelocityX = 0.0f;
    float maximumVelocityY = 0.0f;
    float accelerationX = 0.0f;
    float accelerationY = 0.0f;
    int32_t graphic = 0;
    int32_t directionType = 0;
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    uint8_t byVelocity = 0;  // an x/y entry
  };

  CSTGShot401(float x, float y, int32_t delay, int32_t life);

  void Work() override;

  void SetShotDataA(int32_t frame, float speed, float angle, float angularVelocity, float acceleration,
                    float maximumSpeed, int32_t graphic);
  void SetShotDataA_XY(int32_t frame, float velocityX, float velocityY, float accelerationX, float accelerationY,
                       float maximumVelocityX, float maximumVelocityY, int32_t graphic);
  // The child is owned from now on and released at that frame.
  void AddChildShot(int32_t frame, CSTGShotBase* child);

  size_t PendingEntries() const { return entries_.Size(); }
  size_t PendingChildren() const { return children_.Size(); }
  const Entry& CurrentEntry() const { return current_; }

 private:
  // Records the manager's direction type and colour in the entry and adds it; one of frame 0 is
  // applied at once too.
  void Append(Entry entry);
  // An entry applied: NULL kept, aimed under PLAYER, turned from the heading under SEQUENCE (only in
  // flight, not when a frame-0 entry is added), its graphic and colour taken.
  void Apply(const Entry& entry, bool inFlight);
  // A frame's change of heading and speed by the current x/y entry.
  void StepByVelocity();

  Entry current_;  // its motion fields drive the frames; the shot's speed and angle are the working ones
  TimedSchedule<Entry> entries_;
  TimedSchedule<TimedChild> children_;
};

class CSTGShot402 : public CSTGObjShot {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this) + entries_.Bytes() + children_.Bytes(); }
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

