// A stage's start and end: what the start deletes and makes, the stage background, and the stage
// record each start and end writes for the replay (or restores from it).
#include <algorithm>
#include <optional>

#include "framework/app/game_app_base.h"
#include "framework/graphics/camera.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/fps_controller.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_manager.h"
#include "framework/math/int_truncate.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "stg/player/player_base.h"
#include "stg/stage/player_script_path.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"
#include "stg/stage/task_creators.h"

namespace {

constexpr int32_t kPlayerTaskId = 1006;
// What a stage start deletes of the last stage, in order.
constexpr int32_t kStageTasks[] = {1012, 1009, 1002, 1003, 1007, 1011, 1010, 1013, 1008};
// The managers the factory makes, in order.
constexpr int32_t kManagers[] = {1007, 1008, 1010, 1013, 1011};

int32_t FixedTargetFps() {
  CFpsController* fixed = GetFpsController();
  int32_t target = fixed != nullptr ? fixed->GetTargetFps() : 60;
  return target < 1 ? 1 : target;
}

// The player of the selection: a built-in type or a player script confined to the program directory.
CTaskWorkSpace* CreatePlayer(const CPlayerSelectInfo& select, const std::string& mainScriptPath) {
  const stg::TaskCreators& creators = stg::GetTaskCreators();
  if (IsBuiltInPlayerType(select.builtInType)) {
    return creators.builtinPlayer ? creators.builtinPlayer(select.builtInType) : nullptr;
  }
  std::optional<std::string> path = PlayerScriptPath(select.playerFile, mainScriptPath);
  if (!path) {
    // Refused like a missing file.
    platform::ShowMessageBox("自机脚本错误", platform::SystemToUtf8(select.playerFile) + "\n没找到");
    return nullptr;
  }
  return creators.playerScript ? creators.playerScript(*path) : nullptr;
}

}  // namespace

void CSTGSystem::StartStage() {
  stg::SystemServices* services = stg::GetSystemServices();
  CTaskManager* tasks = services != nullptr ? &services->GetTaskManager() : nullptr;
  CGameAppBase* app = GetGameApp();
  CDirectInput* input = GetDirectInput();

  stageStartTime = platform::timeGetTime();
  stageFrameCounter = 0;
  fpsSamples.clear();
  for (int32_t slot = std::max(stageIndex, 0); slot < kStageSlots; ++slot) {
    if (stageSlots_[slot] == 1) {
      stageIndex = slot;
      break;
    }
  }
  if (tasks != nullptr) {
    for (int32_t id : kStageTasks) tasks->DeleteTask(id);
  }
  if (services != nullptr && services->HasSystemTask()) {
    services->SetSlow(0, 0);
    services->SetSlow(1, 0);
  }
  if (retryRequest == 1) {
    score_.score = 0;
    score_.rate = 1.0f;
    score_.maximumRate = 10.0f;
    score_.graze = 0;
    debugKeysAllowed = 1;
    continued = 0;
    missCount = missInSpell = bombCount = bombInSpell = 0;
    loadedResources_.Release();
    commonData_.Reset();
  }
  retryTeardownFlag = 0;

  // Seeded before anything of the stage is made, so what the stage script's "Initialize", the
  // background and the player draw is part of the recorded play.
  uint32_t seed = randomSeed;
  if (recordingFlag == 1) {
    seed = platform::timeGetTime();
  } else if (playbackFlag == 1) {
    if (StageRecord* record = CurrentRecord()) seed = record->seed;
  }
  if (app != nullptr) app->SeedStageRand(seed);
  scriptRandom_.Seed(0);

  const stg::TaskCreators& creators = stg::GetTaskCreators();
  bool hasBackground = false;
  if (creators.stageScript && tasks != nullptr) {
    std::string path;
    if (stageScriptFlag == 1) path = (app != nullptr ? app->GetCurrentDirectory() : std::string()) + mainScriptPath_;
    stg::StageScriptTask script = creators.stageScript(path);
    if (script.task != nullptr) {
      hasBackground = script.hasBackground;
      tasks->AddTask(script.task, 1009, 4, 8);
    }
  }
  if (CDirectGraphics* graphics = GetDirectGraphics()) {
    if (CCamera* camera = graphics->GetCamera()) {
      camera->SetFocus(0, 0, 0);
      camera->SetPosition(500, 90, 45);
    }
  }
  background_.Create(hasBackground);
  if (services != nullptr) {
    for (int32_t id : kManagers) services->AddTaskById(id);
  }
  if (tasks != nullptr) {
    if (tasks->GetTask(kPlayerTaskId) != nullptr) {
      tasks->SetWorkEnable(kPlayerTaskId, 1);
    } else if (CTaskWorkSpace* created = CreatePlayer(playerSelect_, mainScriptPath_)) {
      tasks->AddTask(created, kPlayerTaskId, 1, 3);
    }
    player_ = dynamic_cast<CSTGPlayerBase*>(tasks->GetTask(kPlayerTaskId));
  } else {
    player_ = nullptr;
  }

  if (recordingFlag == 1) {
    randomSeed = seed;
    if (input != nullptr) input->ClearRecord();
    if (StageRecord* record = CurrentRecord()) {
      record->present = 1;
      record->startScore = static_cast<int32_t>(static_cast<uint64_t>(score_.score));
      record->startRate = score_.rate;
      record->startMaximumRate = score_.maximumRate;
      record->startGraze = score_.graze;
      record->startLives = player_ != nullptr ? player_->lives : 0;
      record->startBombs = player_ != nullptr ? TruncateToInt32(player_->bombs) : 0;
      record->seed = randomSeed;
    }
    BeginReplayRecord();
  }
  if (playbackFlag == 1) {
    if (input != nullptr) input->EndReplay();
    RestoreStageStart();
    if (input != nullptr) input->BeginReplay();
  }
  if (player_ != nullptr) player_->ResetPosition();
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBorderRepaintCounter(1);
  fieldViewportFlag = 1;
  if (app != nullptr) app->SeedStageRand(randomSeed);
  scriptRandom_.Seed(0);
}

void CSTGSystem::RestoreStageStart() {
  StageRecord* record = CurrentRecord();
  if (record == nullptr) return;
  if (CDirectInput* input = GetDirectInput())
    input->SetReplayData(record->keyData.data(), record->keyData.size());
  if (player_ != nullptr) {
    player_->lives = record->startLives;
    player_->bombs = static_cast<float>(record->startBombs);
  }
  score_.score = record->startScore;
  score_.rate = record->startRate;
  score_.maximumRate = record->startMaximumRate;
  score_.graze = record->startGraze;
  randomSeed = record->seed;
}

int32_t CSTGSystem::EndStage(int32_t cleared) {
  clearedFlag = cleared;
  fieldViewportFlag = 0;
  if (recordingFlag == 1) RecordStageEnd();
  ++stageIndex;
  for (int32_t slot = std::max(stageIndex, 0); slot < kStageSlots; ++slot) {
    if (stageSlots_[slot] == 1) return 0;
  }
  return 1;
}

void CSTGSystem::RecordStageEnd() {
  StageRecord* record = CurrentRecord();
  if (record == nullptr) return;
  record->present = 1;
  record->stageIndex = stageIndex;
  record->endScore = static_cast<int32_t>(static_cast<uint64_t>(score_.score));
  record->keyData.clear();
  if (CDirectInput* input = GetDirectInput()) {
    record->keyData.resize(input->GetReplayDataSize());
    if (!record->keyData.empty()) input->GetReplayData(record->keyData.data());
  }
  record->keyDataSize = static_cast<int32_t>(record->keyData.size());
  record->frames = stageFrameCounter;
  record->sampleCount = stageFrameCounter / FixedTargetFps() + 1;
  record->fpsSamples.assign(static_cast<size_t>(record->sampleCount), 0);
  double sum = 0.0;
  for (size_t i = 0; i < record->fpsSamples.size() && i < fpsSamples.size(); ++i) {
    record->fpsSamples[i] = TruncateToInt32(fpsSamples[i]);
  }
  for (int32_t sample : record->fpsSamples) sum += sample;
  record->meanFps = static_cast<float>(sum / record->sampleCount);
}

void CSTGSystem::BackGroundSetting::Set(int32_t newKind, const std::string& path, float a, float b) {
  kind = newKind;
  imagePath = path;
  speedX = a;
  speedY = b;
  defaultBackgroundFlag = 0;
}

void CSTGSystem::BackGroundSetting::Create(bool scriptHasBackground) {
  const stg::TaskCreators& creators = stg::GetTaskCreators();
  CTaskWorkSpace* task = nullptr;
  if (scriptHasBackground) {
    if (creators.scriptBackground) task = creators.scriptBackground();
  } else if (kind == 0) {
    if (creators.defaultBackground) task = creators.defaultBackground();
    defaultBackgroundFlag = 1;
  } else if (kind == 1) {
    if (creators.iceMountainBackground) task = creators.iceMountainBackground();
  } else if (kind == 256) {
    if (creators.userBackground) task = creators.userBackground(imagePath, speedX, speedY);
  }
  if (task == nullptr) return;
  if (CTaskManager* tasks = stg::GetGameTaskManager()) {
    tasks->AddTask(task, 1002, 3, 0);
  } else {
    delete task;
  }
}
