#pragma once
// The task that lives for the whole run (task 0, work layer 3, render layer 7, kept by every scene
// clear): the slow-down requests that make the frame skip its logic, the return to a menu, the
// frame-rate corner, the score board's digits, the system images and sounds, the "Option" record,
// the list of selectable players and the front end's memory between scenes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/task/task_work_space.h"

class CSystem : public CTaskWorkSpace {
 public:
  // Becomes the system task; leaving the play for the script list (a script's run-time error) goes
  // through it while it lives.
  CSystem();
  ~CSystem() override;

  void Work() override {}
  void PostFrame() override {}
  void OnSuspend() override {}
  void OnResume() override {}

  // Slow-down of one side (0 the player's, 1 the enemies' and the stage's): request = max(level, 0),
  // and the count starts again. 1.
  int32_t SetSlow(int32_t index, int32_t level);
  // Whether this frame's logic is skipped: with m the larger request, false for m = 0, else the
  // count advances and logic runs when it is a multiple of m + 1. The frame calls it once.
  bool IsSlowFrame();
  int32_t GetSlowRequest(int32_t index) const { return slow_[index & 1]; }
  int32_t GetSlowCounter() const { return slowCounter_; }

  // Mode 0 the title, 1 the script list (the game task manager's return, deferred during a pass).
  void ReturnToMenu(int32_t mode);
  bool IsReturnToMenuPending() const;

  // A snapshot of a screen rectangle into a file under the program directory; true when queued.
  bool SaveSnapShot(const std::string& path, int32_t left, int32_t top, int32_t right, int32_t bottom);

  // The score board's digits (see stg/stage/system_services.h).
  void DrawNumber(float x, float y, int64_t value, int32_t size, int32_t digits, int32_t backing, uint32_t colour);

 private:
  std::array<int32_t, 2> slow_{0, 0};
  int32_t slowCounter_ = 0;
};

// The system task (set by its constructor, cleared by its destructor).
CSystem* GetSystemTask();
