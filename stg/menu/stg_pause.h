#pragma once
// The pause menu (task 1014, work and render layer 7), opened by the stage scene when the pause key
// is released. It holds every stage task, shows the picture of the moment of pausing darkening over
// twelve frames beside the live score board, and offers to continue, go back to the title or to the
// script list, or restart. Nothing is recorded while it is open and a replay being played back
// waits: the menu reads the real keyboard.
#include "framework/task/task_ids.h"
#include "stg/menu/menu_base.h"
#include "stg/menu/screen_capture.h"

class CSTGPause : public CMenuBase {
 public:
  static constexpr int32_t kTaskId = kPauseTaskId;
  static constexpr const char* kCaptureName = "STGPause";

  CSTGPause();
  // Gives back to the stage all the menu held and lets recording or playback go on.
  ~CSTGPause() override;

  void Work() override;
  void Render() override;

  float GetBrightness() const { return brightness_; }

 private:
  // Carries out the item under the cursor.
  void Choose();
  void Close();

  float brightness_ = 1.0f;
  bool renderHeld_ = false;
  stg::menu::ScreenCapture capture_;
};
