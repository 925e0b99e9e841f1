// The stage scene's post-frame pass: opening the pause menu and the retry.
#include "framework/graphics/pacer_reset.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "stg/stage/scene_managers.h"
#include "stg/stage/start_fade_in.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"
#include "stg/stage/task_creators.h"

namespace {

// Decides after each frame whether to open the pause menu or restart the play. Both share
// pauseTick, which counts unpaused passes and returns to 0 after either action, so a key cannot
// trigger them again at once. Retry tears the play down, resets its values and then runs
// StartStage.
constexpr int32_t kPauseKey = 12;
constexpr int32_t kBackspace = 0x0E;

}  // namespace

void CSTGSystem::PostFrame() {
  CTaskManager* tasks = stg::GetGameTaskManager();
  CDirectInput* input = GetDirectInput();
  bool paused = PauseIsOpen();
  if (!paused) ++pauseTick;
  if (pauseTick > 30 && !paused && input != nullptr && input->GetVirtualKeyState(kPauseKey) == KEY_PULL) {
    const stg::TaskCreator& pause = stg::GetTaskCreators().pause;
    if (pause && tasks != nullptr) {
      if (CTaskWorkSpace* task = pause()) tasks->AddTask(task, kPauseTaskId, 7, 7);
    }
    // Zeroed even if no menu was made; backspace, needing more than 10, therefore cannot also fire
    // in this pass.
    pauseTick = 0;
  }
  if (playbackFlag == 1) return;
  bool backspace = input != nullptr && input->GetKeyboardKeyState(kBackspace) == KEY_PULL && pauseTick > 10;
  if (retryRequest == 1 || backspace) Retry();
}

void CSTGSystem::Retry() {
  // Must stay 1 until StartStage has run, which reads it to choose ResetPlayForRetry.
  retryRequest = 1;
  retryTeardownFlag = 1;
  stageRecords_ = {};
  if (debugWindow_ != nullptr) debugWindow_->ClearResourceLists();
  stg::EmptyPlayManagers();
  ClearAllByteCodeCache();
  // With the old player gone, AttachPlayer creates a new one instead of re-enabling it.
  if (CTaskManager* tasks = stg::GetGameTaskManager()) tasks->DeleteTask(kPlayerTaskId);
  player_ = nullptr;
  BeginReplayRecord();
  score_.normPoint = -1;
  stageIndex = 0;
  score_.score = 0;
  score_.rate = 1.0f;
  score_.maximumRate = 10.0f;
  score_.graze = 0;
  score_.point = 0;
  StartStage();
  stg::AddFadeInOfRetry();
  missCount = 0;
  bombCount = 0;
  retryRequest = 0;
  pathList_.SetCurrentStep(0);
  pathList_.SetCurrentGroup(0);
  pauseTick = 0;
  usedDebugKeyFlag = 0;
  ResetPacers();
}
