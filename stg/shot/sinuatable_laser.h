#pragma once
// The curving laser (Obj_Create with OBJ_SINUATE_LASER): a head that moves by speed and angle and
// trails up to `length` points behind it. It stays inert while its length is below 8. The trail
// collides as segments (the newest eighth and the oldest part never hurt) and is drawn as one quad
// per point, the graphic laid along the trail slice by slice, fading in over the newest half and out
// over the older half.
#include <algorithm>
#include <cstdint>

#include "stg/shot/laser_trail.h"
#include "stg/shot/shot_type01.h"
#include "stg/shot/trail_slice_looks.h"

class CSpriteList;

class CSTGObjSinuatableLaser : public CSTGShotType01 {
 public:
  // What a trail of `length` points holds at its longest: the points and the slices they are drawn
  // with.
  static uint64_t TrailBytes(int32_t length) {
    const auto points = static_cast<uint64_t>(std::clamp(length, kMinimumLength, kMaximumTrailLength));
    return points * (sizeof(LaserTrailPoint) + sizeof(TrailSliceLook));
  }
  uint64_t CountedBytes() const override { return sizeof(*this) + TrailBytes(length); }
  static constexpr int32_t kMinimumLength = 8;

  CSTGObjSinuatableLaser();

  void Work() override;
  void Render() override;
  // Dying: 4 darker per frame, removed after 60 frames. Else, with at least one point and auto-delete,
  // removed when the kill time is 0 and the delay at most 1, or when both the head and the oldest point
  // lie outside the manager's clip rectangle.
  int32_t UpdateDeletion() override;

  const LaserTrail& Trail() const { return trail_; }

  int32_t length = 0;  // trail points kept
  float width = 0.0f;

 protected:
  // The head's point joins the trail; the oldest leaves while the trail holds more than its length.
  void ExtendTrail();
  // The trail's segments of this frame, registered as the given side.
  void RegisterTrail(int32_t asSide);
  // The trail's quads, each point's colour scaled by its running alpha and, when asked, the object alpha.
  void AddTrailQuads(CSpriteList* batch, bool withObjectAlpha) const;

 private:
  // What the slices' rows and colours depend on, and their running values.
  struct SliceLook {
    int32_t length, fullAlpha;
    float step, red, green, blue, objectAlpha;
    bool withObjectAlpha;
    int32_t srcTop;
    bool operator==(const SliceLook&) const = default;
  };
  struct SliceState {
    int32_t alpha;
    float offset;
  };

  LaserTrail trail_;
  mutable TrailSliceLooks<SliceLook, SliceState> looks_;  // kept by the drawing
};
