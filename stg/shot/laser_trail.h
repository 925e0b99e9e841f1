#pragma once
// The points a curving laser trails behind its head, oldest first. A ring over one buffer: a full
// trail that slides (one point in, one out per frame) allocates nothing; the buffer only grows when
// the trail grows past it, to the next power of two.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/math/angle_cos_sin.h"

// Each point's quad lies across the trail: it is rolled by the heading plus this.
constexpr float kLaserTrailQuadRoll = 270.0f;

// The most points a curving laser of any kind keeps: its trail and the slices it is drawn with are
// sized by the length a script gives, so a longer length acts as this one (18 minutes of points).
constexpr int32_t kMaximumTrailLength = 65536;

struct LaserTrailPoint {
  float x = 0.0f;
  float y = 0.0f;
  // The cosine and sine of the point's quad roll (angle + kLaserTrailQuadRoll), taken once when the
  // point joins: the trail is drawn every frame and its points never turn. Next to the position, as
  // the drawing reads the four together.
  float rollCos = 1.0f;
  float rollSin = 0.0f;
  float angle = 0.0f;
};

class LaserTrail {
 public:
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // 0 is the oldest point, Size() - 1 the newest.
  const LaserTrailPoint& operator[](size_t i) const { return buffer_[(first_ + i) & (buffer_.size() - 1)]; }
  const LaserTrailPoint& Oldest() const { return (*this)[0]; }

  void PushNewest(float x, float y, float angle) {
    if (size_ == buffer_.size()) Grow();
    roll_.Update(angle + kLaserTrailQuadRoll);
    buffer_[(first_ + size_) & (buffer_.size() - 1)] = {x, y, roll_.Cos(), roll_.Sin(), angle};
    ++size_;
  }
  void DropOldest() {
    if (size_ == 0) return;
    first_ = (first_ + 1) & (buffer_.size() - 1);
    --size_;
  }

 private:
  // Doubles the buffer and lays the points out from its start again.
  void Grow() {
    std::vector<LaserTrailPoint> wider(buffer_.empty() ? 8 : buffer_.size() * 2);
    for (size_t i = 0; i < size_; ++i) wider[i] = (*this)[i];
    buffer_.swap(wider);
    first_ = 0;
  }

  std::vector<LaserTrailPoint> buffer_;  // its size a power of two, so an index wraps by a mask
  size_t first_ = 0;
  size_t size_ = 0;
  CAngleCosSin roll_;  // of the newest point's quad roll: a laser flying straight keeps it
};
