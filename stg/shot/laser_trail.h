#pragma once
// The points a curving laser trails behind its head, oldest first. A ring over one buffer: a full
// trail that slides (one point in, one out per frame) allocates nothing; the buffer only grows when
// the trail grows past it.
#include <cstddef>
#include <vector>

struct LaserTrailPoint {
  float x = 0.0f;
  float y = 0.0f;
  float angle = 0.0f;
};

class LaserTrail {
 public:
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // 0 is the oldest point, Size() - 1 the newest.
  const LaserTrailPoint& operator[](size_t i) const { return buffer_[(first_ + i) % buffer_.size()]; }
  const LaserTrailPoint& Oldest() const { return (*this)[0]; }

  void PushNewest(const LaserTrailPoint& point) {
    if (size_ == buffer_.size()) Grow();
    buffer_[(first_ + size_) % buffer_.size()] = point;
    ++size_;
  }
  void DropOldest() {
    if (size_ == 0) return;
    first_ = (first_ + 1) % buffer_.size();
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

  std::vector<LaserTrailPoint> buffer_;
  size_t first_ = 0;
  size_t size_ = 0;
};
