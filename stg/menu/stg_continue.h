#pragma once
// The continue menu (task 1015, work layer 3, render layer 5), opened by the player's game over.
// It holds the stage behind a darkening picture of the whole screen and offers to continue (lives
// and bombs refilled, the score from zero, no longer recorded) or to end the game, which leads to
// the replay-save question. With no continue allowed it ends the game by itself.
#include "framework/task/task_ids.h"
#include "stg/menu/menu_base.h"
#include "stg/menu/screen_capture.h"

class CSTGContinue : public CMenuBase {
 public:
  static constexpr int32_t kTaskId = kContinueTaskId;
  static constexpr const char* kCaptureName = "STGContinue";

  CSTGContinue();
  // Deletes its capture; the stage tasks stay as the choice left them.
  ~CSTGContinue() override;

  void Work() override;
  void Render() override;

  int32_t GetFrameCounter() const { return frameCounter_; }
  float GetBrightness() const { return brightness_; }

 private:
  void Continue();
  void EndGame();

  int32_t frameCounter_ = 0;
  float brightness_ = 1.0f;
  stg::menu::ScreenCapture capture_;
};
