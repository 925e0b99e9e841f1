#include "framework/graphics/fps_controller.h"

#include "framework/graphics/frame_times.h"
#include "framework/math/int_truncate.h"
#include "platform/clock.h"

namespace {
CFpsController* g_fpsController = nullptr;
}  // namespace

CFpsController* GetFpsController() { return g_fpsController; }

CFpsController::CFpsController() {
  g_fpsController = this;
  platform::timeBeginPeriod(1);
  lastFrame_ = platform::timeGetTime();
}

CFpsController::~CFpsController() {
  if (g_fpsController == this) g_fpsController = nullptr;
  platform::timeEndPeriod(1);
}

int32_t CFpsController::SetFps(int32_t fps) {
  targetFps_ = fps < 1 ? 1 : fps;
  return 1;
}

void CFpsController::SetSkip(int32_t k) {
  skip_ = k;
  speedCounter_ = 0;
}

void CFpsController::SetForcedSkip(int32_t n) {
  forcedSkip_ = n;
  skipCounter_ = 0;
}

// A cycle of K+1 or N+1 frames only exists for a positive skip; -1 (variable pacing selected) would
// otherwise divide by zero, so a skip below 1 draws every frame.
bool CFpsController::IsSkipFrame() const { return skip_ > 0 && speedCounter_ % (skip_ + 1) != 0; }

bool CFpsController::IsForcedSkipFrame() const {
  return skip_ == 0 && forcedSkip_ > 0 && skipCounter_ % (forcedSkip_ + 1) != 0;
}

int32_t CFpsController::Wait() {
  if (skip_ != 0) ++speedCounter_;
  if (forcedSkip_ != 0) ++skipCounter_;

  // A speed skip below 0 has no meaning; pace it at the plain target instead of dividing by zero.
  int64_t speed = skip_ > 0 ? int64_t{skip_} + 1 : 1;
  int64_t rate = speed * targetFps_;
  uint32_t now = platform::timeGetTime();
  int64_t scaled = int64_t{now - lastFrame_} * rate;
  int64_t due = int64_t{remainder_} + 1000;
  if (scaled < due) {
    int64_t ahead = due - scaled;
    int64_t wait = ahead / rate;
    if (wait > 0) platform::Sleep(static_cast<uint32_t>(wait));
    remainder_ = static_cast<int32_t>(ahead % rate);
  }

  now = platform::timeGetTime();
  int32_t d = static_cast<int32_t>(now - lastFrame_);
  if (d > 0) frameTimes_.push_back(d);
  lastFrame_ = now;

  if (now - secondStart_ < 1000u) {
    ++frames_;
    return 1;
  }
  measuredFps_ = RateFromFrameTimes(frameTimes_);
  frameTimes_.clear();
  frames_ = 0;
  secondStart_ = now;
  ++measurements_;
  sum_ = TruncateToInt32(static_cast<float>(sum_) + measuredFps_);
  average_ = static_cast<float>(sum_) / static_cast<float>(measurements_);
  if (static_cast<float>(minimum_) > measuredFps_ && measurements_ != 1) {
    minimum_ = TruncateToInt32(measuredFps_);
  }
  if (static_cast<float>(maximum_) < measuredFps_) maximum_ = TruncateToInt32(measuredFps_);
  return 1;
}

void CFpsController::ResetTiming() {
  skipCounter_ = 0;
  remainder_ = 0;
}
