#pragma once
// The stage's second-generation script (task 1009, work layer 4, render layer 8): loads the stage
// file (disk, the main script's pack or the built-in "stage\stage0.txt" of "sorvan.dat"), registers
// the file's named blocks in the compiled-script cache, plays the main script's BGM, runs the top
// level and "Initialize", then "MainLoop" every frame until the script ends the stage, which stops
// the stage tasks and starts the stage clear. It draws nothing itself: the backgrounds run its
// drawing routines ("BackGround", "DrawBottomObject", "DrawTopObject") under the drawing switch.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/task/task_ids.h"
#include "framework/task/task_work_space.h"
#include "script/script_vosk_base.h"
#include "stg/shot/pending_shot_list.h"
#include "stg/shot/pending_shot_owner.h"
#include "stg/stage/stage_clear_effect.h"

namespace script {
class script_machine;
}

class CSTGStageScriptVosk : public CTaskWorkSpace,
                            public CSTGScriptVoskBase,
                            public stg::PendingShotOwner,
                            public stg::StageClearEffectSource {
 public:
  static constexpr int32_t kTaskId = kStageScriptTaskId;
  static constexpr int32_t kWorkLayer = 4;
  static constexpr int32_t kRenderLayer = 8;
  // Shots the stage fires carry this owner id, which no enemy has.
  static constexpr int32_t kShotOwnerId = 65536;

  // Loads and starts the stage file at an internal path (empty: the built-in stage file). A failure
  // is shown in its box and sets the error flag; the object stays and its Work returns to the list.
  explicit CSTGStageScriptVosk(const std::string& path);
  ~CSTGStageScriptVosk() override;

  void Work() override;

  PendingShotList& PendingShots() override { return pendingShots_; }
  bool GetClearEffect() const override { return clearEffectEnabled_ != 0; }

  // The script asked for the end of the stage (Clear, ClearStage).
  void RequestEnd() { endRequest_ = 1; }
  int32_t GetEndRequest() const { return endRequest_; }
  bool HasBackgroundRoutine() const { return hasBackground_ != 0; }
  void SetClearEffectEnabled(bool on) { clearEffectEnabled_ = on ? 1 : 0; }
  // The source rectangle of DrawGraphic and DrawGraphic3D: left, top, right, bottom.
  std::array<int32_t, 4>& GraphicRect() { return graphicRect_; }
  script::script_machine* GetMachine() const { return machine_.get(); }

 private:
  bool ReadStageFile(const std::string& fileName);
  bool RegisterBlocks();
  bool Compile();
  void StartMusic();
  void EndStage();
  void ApplyDebugKey();

  PendingShotList pendingShots_;
  int32_t endRequest_ = 0;
  int32_t hasBackground_ = 0;
  uint8_t clearEffectEnabled_ = 1;
  std::array<int32_t, 4> graphicRect_{};
  std::string resourceName_;  // the path passed in, under which the script is a loaded resource
  std::string bgmPath_;       // the music this script started
};

namespace stg {
// The stage script that owns the calling machine, or null (another owner raises the wrong-owner error).
CSTGStageScriptVosk* StageScriptOfMachine(script::script_machine* machine);
}  // namespace stg
