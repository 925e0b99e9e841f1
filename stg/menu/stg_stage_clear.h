#pragma once
// The end of a won stage (task 1016): the stage ends as cleared, the picture of the play field
// shrinks and fades to the left over the frame image, "Clear" appears, and OK leads to the
// replay-save question (after a playback, back to the script list). Without the stage script's
// clear effect it shows only the frame image and "Clear" and leaves by itself.
#include <cstdint>

#include "framework/task/task_ids.h"
#include "framework/task/task_work_space.h"
#include "stg/menu/screen_capture.h"

class CSTGStageClear : public CTaskWorkSpace {
 public:
  static constexpr int32_t kTaskId = kStageClearTaskId;
  static constexpr const char* kCaptureName = "STGStageClear";

  // A stage clear, unless one is running already: a second start (an event's StageClear right after
  // the stage script's end) must not end the stage again. Null then.
  static CSTGStageClear* CreateUnlessRunning();
  // The stage script's end and the dialogue's StageClear: creates it as task 1016 (work layer 7,
  // render layer 6) unless one is running.
  static void Start();

  ~CSTGStageClear() override;

  void Work() override;
  void Render() override;

  int32_t GetFrameCounter() const { return frameCounter_; }
  int32_t GetLastStage() const { return lastStage_; }
  float GetScale() const { return scale_; }
  float GetPictureX() const { return pictureX_; }
  float GetPictureAlpha() const { return pictureAlpha_; }

 private:
  CSTGStageClear();

  int32_t lastStage_ = 0;
  int32_t frameCounter_ = 0;
  float scale_ = 1.0f;
  float pictureX_ = 0.0f;
  float pictureAlpha_ = 1.0f;
  int32_t wasPlayingBack_ = 0;
  uint8_t clearEffect_ = 1;
  stg::menu::ScreenCapture capture_;
};
