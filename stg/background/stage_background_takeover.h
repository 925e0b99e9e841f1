#pragma once
// A spell-card background takes over from the stage background after its first second: it stops
// task 1002's work and drawing, and gives both back when it ends, but only if it had stopped them
// (a stage background made after the stop, or none at all, is left alone).
#include "framework/task/task_ids.h"
#include "stg/background/background_play_state.h"

namespace stg::background {

class StageBackgroundTakeover {
 public:
  static constexpr int32_t kFrames = 60;
  StageBackgroundTakeover() = default;
  ~StageBackgroundTakeover() {
    if (taken_) EnableTask(kStageBackgroundTaskId, 1);
  }
  StageBackgroundTakeover(const StageBackgroundTakeover&) = delete;
  StageBackgroundTakeover& operator=(const StageBackgroundTakeover&) = delete;

  // Called with the background's count before it grows: stops 1002 at the count kFrames.
  void Step(int32_t count) {
    if (count == kFrames) taken_ = EnableTask(kStageBackgroundTaskId, 0);
  }
  bool Taken() const { return taken_; }

 private:
  bool taken_ = false;
};

}  // namespace stg::background
