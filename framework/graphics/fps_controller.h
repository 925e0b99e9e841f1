#pragma once
// Fixed-rate frame pacer. It holds the game at (K+1) x the target rate, drawing one frame in K+1 (the
// speed keys), or at the target rate drawing one frame in N+1 (the configured frame skip), and measures
// the rate reached once a second. Time comes from platform::timeGetTime and the pacer always sleeps
// off an early frame: nothing else paces a frame here.
#include <cstdint>
#include <vector>

class CFpsController {
 public:
  CFpsController();
  ~CFpsController();
  CFpsController(const CFpsController&) = delete;
  CFpsController& operator=(const CFpsController&) = delete;

  int32_t SetFps(int32_t fps);
  float GetFps() const { return measuredFps_; }
  void SetSkip(int32_t k);
  void SetForcedSkip(int32_t n);
  bool IsSkipFrame() const;
  bool IsForcedSkipFrame() const;
  int32_t Wait();
  // Forgets the carried time and restarts the forced-skip cycle, so time spent elsewhere (menus,
  // snapshots, a retry) is not caught up.
  void ResetTiming();

  int32_t GetTargetFps() const { return targetFps_; }
  int32_t GetSkip() const { return skip_; }
  int32_t GetForcedSkip() const { return forcedSkip_; }
  int32_t GetMinimum() const { return minimum_; }
  int32_t GetMaximum() const { return maximum_; }
  float GetAverage() const { return average_; }
  int32_t GetMeasurements() const { return measurements_; }
  int32_t GetRemainder() const { return remainder_; }
  void SetRemainder(int32_t remainder) { remainder_ = remainder; }
  int32_t GetForcedSkipCounter() const { return skipCounter_; }
  void SetForcedSkipCounter(int32_t counter) { skipCounter_ = counter; }

 protected:
  uint32_t secondStart_ = 0;
  uint32_t lastFrame_ = 0;
  int32_t remainder_ = 0;       // carried fraction of the frame period, in ms x rate units
  int32_t frames_ = 0;
  int32_t targetFps_ = 60;
  float measuredFps_ = 60.0f;
  int32_t minimum_ = 1024;
  int32_t maximum_ = 0;
  int32_t sum_ = 60;
  float average_ = 0.0f;
  int32_t measurements_ = 0;
  int32_t speedCounter_ = 0;
  int32_t skip_ = 0;            // K
  int32_t skipCounter_ = 0;
  int32_t forcedSkip_ = 0;      // N
  std::vector<int32_t> frameTimes_;
};

// The pacer of its kind (set by the constructor, cleared by the destructor).
CFpsController* GetFpsController();
