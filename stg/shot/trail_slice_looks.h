#pragma once
// The source rows and colour of each slice of a curving laser's strip. They depend on the slice's
// place along the trail and on the laser's look (graphic, length, fade, colour factors), not on where
// the points lie, so they are kept while the look is unchanged: a laser drawn every frame computes
// each slice's once, not once per frame. Each slice follows from the one before through a running
// state (a falling alpha, a growing offset), so the kept slices can be extended as the trail grows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/graphics/rolled_strip_buffer.h"
#include "stg/shot/laser_trail.h"

struct TrailSliceLook {
  int32_t srcTop = 0, srcBottom = 0;
  uint32_t colour = 0;
};

// Look: what the slices depend on, compared with ==; State: the running values from one slice to the
// next.
template <typename Look, typename State>
class TrailSliceLooks {
 public:
  // Slices 0 .. count - 1 of `look`. Slices not kept are made in order by next(state, index), which
  // returns the slice and advances the state; a changed look starts again from `start`. Room for
  // `expected` slices (up to kReservedSlices) is kept from the start, so a trail growing to its length
  // allocates once; a longer one grows with its trail, so many long lasers take memory only as their
  // trails fill.
  template <typename Next>
  const TrailSliceLook* For(const Look& look, const State& start, size_t count, size_t expected, Next&& next) {
    if (!valid_ || !(look == look_)) {
      look_ = look;
      state_ = start;
      slices_.clear();
      const size_t reserved = std::min(expected, kReservedSlices);
      if (slices_.capacity() < reserved) slices_.reserve(reserved);
      valid_ = true;
    }
    while (slices_.size() < count) slices_.push_back(next(state_, slices_.size()));
    return slices_.data();
  }

 private:
  static constexpr size_t kReservedSlices = 1024;

  bool valid_ = false;
  Look look_{};
  State state_{};
  std::vector<TrailSliceLook> slices_;
};

// The trail from its newest point as one joined strip, slice k at point Size() - 1 - k.
inline void AddTrailStrip(RolledStripBuffer& strip, const LaserTrail& trail, const TrailSliceLook* slices) {
  const size_t n = trail.Size();
  for (size_t k = 0; k < n; ++k) {
    const LaserTrailPoint& p = trail[n - 1 - k];
    strip.Add({p.x, p.y, p.rollCos, p.rollSin, slices[k].srcTop, slices[k].srcBottom, slices[k].colour});
  }
}
