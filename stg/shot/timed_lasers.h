#pragma once
// Timed lasers: lasers carrying keyframe entries and child shots like the timed bullets
// (stg/shot/timed_bullets.h). CreateLaserA makes CSTGLaser201, a straight laser that turns, changes
// its length and lets its origin travel; CreateLaserB makes CSTGLaser202, a straight laser orbiting
// its enemy; CreateLaserC makes CSTGLaser203, a curving laser whose head follows motion entries.
// The working values (angle, speeds, orbit) live in the current entry.
#include <cstdint>

#include "stg/enemy/enemy_ref.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/sinuatable_laser.h"
#include "stg/shot/timed_schedule.h"

// What CSTGLaser201 and CSTGLaser202 share: the end at the laser kill time after a 10-frame fade, the
// growth, the segment once grown and unfaded, the children released along the laser, the drawing.
class CSTGTimedStraightLaser : public CSTGObjLaser {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this) + ChildrenBytes(); }
  uint64_t ChildrenBytes() const { return children_.Bytes(); }
  CSTGTimedStraightLaser(float x, float y, float length, float width, int32_t killTime, int32_t graphic,
                         int32_t delay);

  void Render() override;
  // Only the dying fade: these lasers end at their laser kill time, never at the clip.
  int32_t UpdateDeletion() override;

  // The child is released `distance` along the laser at its frame.
  void AddChildShot(int32_t frame, float distance, CSTGShotBase* child);

 protected:
  // The dying fade, the end at the kill time, growth and the last frames' fade; false when the frame
  // ends there (removed).
  bool BeginTimedFrame();
  // Animation, the grazing window, the segment, the children (their counters advanced by one, or set
  // to 1 with `childCounterOne`) and this laser's counters.
  void FinishTimedFrame(bool childCounterOne);

 private:
  TimedSchedule<TimedChild> children_;
};

class CSTGLaser201 : public CSTGTimedStraightLaser {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this) + ChildrenBytes() + entries_.Bytes(); }
  struct Entry {
    int32_t frame = 0;
    float angle = 0.0f;
    float angularVelocity = 0.0f;
    float lengthChange = 0.0f;
    float travelSpeed = 0.0f;
    float travelAngle = 0.0f;
    int32_t directionType = 0;
  };

  CSTGLaser201(float x, float y, float length, float width, int32_t killTime, int32_t graphic, int32_t delay);

  void Work() override;

  void SetLaserDataA(int32_t frame, float angle, float angularVelocity, float lengthChange, float travelSpeed,
                     float travelAngle);

  const Entry& CurrentEntry() const { return current_; }

 private:
  void Apply(const Entry& entry, bool inFlight);

  Entry current_;
  TimedSchedule<Entry> entries_;
  CAngleCosSin travel_;  // of the travel angle
};

class CSTGLaser202 : public CSTGTimedStraightLaser {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this) + ChildrenBytes() + entries_.Bytes(); }
  struct Entry {
    int32_t frame = 0;
    float lengthChange = 0.0f;
    float laserAngle = 0.0f;
    float laserAngularVelocity = 0.0f;
    float orbitDistance = 0.0f;
    float orbitDistanceChange = 0.0f;
    float orbitAngle = 0.0f;
    float orbitAngularVelocity = 0.0f;
    int32_t directionType = 0;
  };

  // The enemy it orbits, by stable reference: while it resolves the orbit follows it, afterwards the
  // orbit stays round its last position. (x, y) is that enemy's position when the laser is made.
  CSTGLaser202(EnemyRef ownerEnemy, float x, float y, float length, float width, int32_t killTime, int32_t graphic,
               int32_t delay);

  void Work() override;

  void SetLaserDataB(int32_t frame, float lengthChange, float orbitDistance, float orbitDistanceChange,
                     float orbitAngle, float orbitAngularVelocity, float laserAngle, float laserAngularVelocity);

  const Entry& CurrentEntry() const { return current_; }
  float BaseX() const { return baseX_; }
  float BaseY() const { return baseY_; }

 private:
  // NULL laser angle, orbit distance and orbit angle kept; aimed under PLAYER only when added at
  // frame 0.
  void Apply(const Entry& entry, bool inFlight);
  // The base point follows the owner while it resolves.
  void FollowOwner();

  EnemyRef ownerEnemy_;
  float baseX_, baseY_;
  Entry current_;
  TimedSchedule<Entry> entries_;
};

class CSTGLaser203 : public CSTGObjSinuatableLaser {
 public:
  uint64_t CountedBytes() const override {
    return sizeof(*this) + TrailBytes(length) + entries_.Bytes() + children_.Bytes();
  }
  struct Entry {
    int32_t frame = 0;
    float speed = 0.0f;
    float angle = 0.0f;
    float angularVelocity = 0.0f;
    float acceleration = 0.0f;
    float maximumSpeed = 0.0f;
    int32_t directionType = 0;
  };

  // The trail keeps max(length, 8) points.
  CSTGLaser203(float x, float y, float width, int32_t length, int32_t graphic, int32_t delay);

  void Work() override;
  void Render() override;

  void SetLaserDataC(int32_t frame, float speed, float angle, float angularVelocity, float acceleration,
                     float maximumSpeed);
  void AddChildShot(int32_t frame, CSTGShotBase* child);

  const Entry& CurrentEntry() const { return current_; }

 private:
  void Apply(const Entry& entry, bool inFlight);

  Entry current_;
  TimedSchedule<Entry> entries_;
  TimedSchedule<TimedChild> children_;
};
