#pragma once
// Variable frame pacer. An early frame sleeps off its lead; a late frame sets a budget of frames whose
// drawing is skipped (as many frame periods as the game is behind, plus one, up to the maximum skip).
// The frame is drawn while the budget is below 1. Logic and drawing rates are measured once a second.
#include <cstdint>
#include <vector>

class CAutoFpsController {
 public:
  CAutoFpsController();
  ~CAutoFpsController();
  CAutoFpsController(const CAutoFpsController&) = delete;
  CAutoFpsController& operator=(const CAutoFpsController&) = delete;

  bool IsDrawFrame() const { return budget_ < 1; }
  void Wait();
  // Starts a fresh schedule: the next Wait treats its frame as on time and nothing is caught up.
  void ResetTiming();

  int32_t GetTargetFps() const { return targetFps_; }
  void SetTargetFps(int32_t fps) { targetFps_ = fps; }
  float GetWorkRate() const { return workRate_; }
  void SetWorkRate(float rate) { workRate_ = rate; }
  float GetDrawRate() const { return drawRate_; }
  void SetDrawRate(float rate) { drawRate_ = rate; }
  int32_t GetBudget() const { return budget_; }
  void SetBudget(int32_t budget) { budget_ = budget; }
  int32_t GetMaximumSkip() const { return maximumSkip_; }
  void SetMaximumSkip(int32_t frames) { maximumSkip_ = frames; }
  int32_t GetRemainder() const { return remainder_; }
  void SetRemainder(int32_t remainder) { remainder_ = remainder; }
  bool GetReset() const { return reset_ != 0; }
  void SetReset(bool reset) { reset_ = reset ? 1 : 0; }

 protected:
  uint32_t secondStart_ = 0;
  uint32_t lastFrame_ = 0;
  int32_t remainder_ = 0;       // carried fraction of the frame period, in ms x rate units
  uint32_t lastWork_ = 0;
  uint32_t lastDraw_ = 0;
  int32_t targetFps_ = 60;
  float workRate_ = 0.0f;
  float drawRate_ = 0.0f;
  std::vector<int32_t> workTimes_;
  std::vector<int32_t> drawTimes_;
  int32_t budget_ = 0;          // frames still to be skipped
  int32_t maximumSkip_ = 60;
  uint8_t reset_ = 0;
};

// The pacer of its kind (set by the constructor, cleared by the destructor).
CAutoFpsController* GetAutoFpsController();
