/*
 * Holds the stage's tasks, shows a captured picture of it and waits for a choice. The constructor
 * lowers the work counters but leaves most drawing on, because the capture needs one more drawn
 * frame; the fourth Work then stops the drawing. Continue raises each counter as often as it was
 * lowered and resets the score, while EndGame deletes the stage tasks instead. Both paths normally
 * end with the menu deleting its own task.
 */
#include "stg/menu/stg_continue.h"

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/pacer_reset.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "platform/codepage.h"
#include "stg/menu/stage_task_sets.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/stage/scene_managers.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kOkKey = 5;
// A choice is taken from the fifth Work on; the stage stops being drawn at the fourth.
constexpr int32_t kFramesBeforeChoice = 3;

}  // namespace

CSTGContinue::CSTGContinue() {
  Reset();
  SetLayout(1, 2);
  const CSTGSystem* scene = GetSTGSystem();
  const stg::PlayField field = stg::GetPlayField();
  // The middle of the play field: left 32 and width 384 give (64 + 384) / 2 = 224.
  const int32_t centre = scene != nullptr ? (2 * field.left + field.width) / 2 : 224;
  AddItem(platform::Utf8ToSystem("接关"), 32, 0, 0, static_cast<float>(centre - 96), 200, 1, 0);
  AddItem(platform::Utf8ToSystem("结束"), 32, 0, 1, static_cast<float>(centre - 64), 244, 1, 0);
  capture_.Start(kCaptureName);
  stg::menu::RepaintFrameSoon();
  stg::menu::SetWorkEnable(stg::menu::kContinueWork, 0);
  if (CTaskManager* tasks = stg::GetGameTaskManager()) {
    // The screen effect is absent from kContinueRenderHold because its drawing is held here
    // already. kContinueRenderRelease lists it, so the counts still match.
    tasks->SetRenderEnable(kScreenEffectTaskId, 0);
    // The player is held one step more, so the game over's own work cannot resume it.
    tasks->SetWorkEnable(kPlayerTaskId, 0);
    tasks->SetRenderEnable(kPlayerTaskId, 0);
  }
}

CSTGContinue::~CSTGContinue() { capture_.End(); }

void CSTGContinue::Work() {
  ResetPacers();
  if (frameCounter_ == kFramesBeforeChoice) stg::menu::SetRenderEnable(stg::menu::kContinueRenderHold, 0);
  CSTGSystem* scene = GetSTGSystem();
  const int32_t continues = scene != nullptr ? scene->allowedContinues : 0;
  const CDirectInput* input = GetDirectInput();
  const bool ok = input != nullptr && input->GetVirtualKeyState(kOkKey) == KEY_PUSH;
  // With no continue left this passes without a key on the fifth Work, and the row test below then
  // leads to EndGame. Waiting past the fourth Work also guarantees that the drawing was held
  // before Continue releases it.
  if (frameCounter_ > kFramesBeforeChoice && (ok || continues <= 0)) {
    if (row == 0 && continues > 0) {
      Continue();
    } else {
      EndGame();
    }
    return;
  }
  brightness_ = stg::menu::DarkenStep(brightness_);
  UpdateCursor();
  UpdateBlink();
  ++frameCounter_;
}

// Work calls this only with a continue left, so the scene exists here. The player was held twice,
// by the list and by the constructor's extra step, and is therefore raised twice.
void CSTGContinue::Continue() {
  CSTGSystem* scene = GetSTGSystem();
  --scene->allowedContinues;
  stg::menu::SetWorkEnable(stg::menu::kContinueWork, 1);
  stg::menu::SetRenderEnable(stg::menu::kContinueRenderRelease, 1);
  if (CTaskManager* tasks = stg::GetGameTaskManager()) {
    tasks->SetWorkEnable(kPlayerTaskId, 1);
    tasks->SetRenderEnable(kPlayerTaskId, 1);
  }
  if (CSTGPlayerBase* player = stg::FindPlayer()) player->ResetForContinue();
  scene->recordingFlag = 0;
  StageScore& score = scene->GetScore();
  score.score = 0;
  score.rate = 1.0f;
  score.graze = 0;
  score.point = 0;
  scene->continued = 1;
  stg::menu::RepaintFrameSoon();
  // Deleting the task comes last: neither this method nor Work touches the menu afterwards.
  if (CTaskManager* tasks = stg::GetGameTaskManager()) tasks->DeleteTask(kTaskId);
}

void CSTGContinue::EndGame() {
  CSTGSystem* scene = GetSTGSystem();
  // Read before EndStage, so the choice below rests on the state in which the stage was played. A
  // playback goes back to the menu without the replay-save question.
  const bool playingBack = scene != nullptr && scene->playbackFlag != 0;
  if (scene != nullptr) scene->EndStage(0);
  stg::EmptyPlayManagers();
  stg::menu::DeleteTasks(stg::menu::kContinueEndDeletions);
  stg::SystemServices* services = stg::GetSystemServices();
  if (services == nullptr) return;
  if (playingBack) {
    services->ReturnToMenu(1);
    return;
  }
  services->AddTaskById(kReplaySaveTaskId);
  if (CTaskManager* tasks = stg::GetGameTaskManager()) tasks->DeleteTask(kTaskId);
}

void CSTGContinue::Render() {
  if (CDirectGraphics* graphics = GetDirectGraphics()) {
    graphics->SetBlendMode(kBlendAlpha);
    graphics->SetTextureFilter(kFilterLinear);
  }
  // The counter is 3 after the third Work, so the picture is already drawn when the fourth Work
  // stops the stage's drawing, and no empty frame shows between them.
  if (frameCounter_ >= kFramesBeforeChoice) capture_.Draw(brightness_);
  DrawItems();
  DrawCursor();
}
