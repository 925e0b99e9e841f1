#include "framework/graphics/auto_fps_controller.h"

#include <algorithm>

#include "framework/graphics/frame_times.h"
#include "platform/clock.h"

namespace {
CAutoFpsController* g_autoFpsController = nullptr;
}  // namespace

CAutoFpsController* GetAutoFpsController() { return g_autoFpsController; }

CAutoFpsController::CAutoFpsController() {
  g_autoFpsController = this;
  platform::timeBeginPeriod(1);
  uint32_t now = platform::timeGetTime();
  lastFrame_ = now;
  lastWork_ = now;
  lastDraw_ = now;
}

CAutoFpsController::~CAutoFpsController() {
  if (g_autoFpsController == this) g_autoFpsController = nullptr;
  platform::timeEndPeriod(1);
}

void CAutoFpsController::Wait() {
  // The speed keys write the target directly; a target below 1 cannot divide a frame period.
  int64_t rate = targetFps_ < 1 ? 1 : targetFps_;
  uint32_t now = platform::timeGetTime();
  int64_t scaled = int64_t{now - lastFrame_} * rate;
  int64_t due = int64_t{remainder_} + 1000;

  if (scaled < due || reset_ == 1) {
    int64_t ahead = due - scaled;
    int64_t wait = ahead / rate;
    // Budget 0 is the frame right after a catch-up ended: it runs at once.
    if (wait < 0 || budget_ == 0) wait = 0;
    if (wait > 0) platform::Sleep(static_cast<uint32_t>(wait));
    int64_t carried = ahead % rate;
    remainder_ = carried < 0 ? 0 : static_cast<int32_t>(carried);
  } else if (budget_ <= 0) {
    budget_ = static_cast<int32_t>(std::min<int64_t>(scaled / 1000 + 1, maximumSkip_));
  }

  // Every value below 1 means "draw"; holding the floor at -1 keeps a long run of punctual frames from
  // counting the budget down past the integer range.
  if (budget_ > -1) --budget_;
  reset_ = 0;

  now = platform::timeGetTime();
  int32_t sinceWork = static_cast<int32_t>(now - lastWork_);
  if (sinceWork > 0) workTimes_.push_back(sinceWork);
  lastWork_ = now;
  if (budget_ < 1) {
    int32_t sinceDraw = static_cast<int32_t>(now - lastDraw_);
    if (sinceDraw > 0) drawTimes_.push_back(sinceDraw);
    lastDraw_ = now;
  }

  lastFrame_ = now;
  if (now - secondStart_ >= 1000u) {
    workRate_ = RateFromFrameTimes(workTimes_);
    drawRate_ = RateFromFrameTimes(drawTimes_);
    workTimes_.clear();
    drawTimes_.clear();
    secondStart_ = now;
  }
}

void CAutoFpsController::ResetTiming() {
  budget_ = 0;
  remainder_ = 0;
  reset_ = 1;
}
