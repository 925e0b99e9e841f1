// A stage's start and end: what the start deletes and makes, the stage background, and the stage
// record each start and end writes for the replay (or restores from it).
#include <algorithm>
#include <optional>

#include "framework/app/game_app_base.h"
#include "framework/graphics/camera.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/fps_controller.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "framework/math/int_truncate.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "script/script_boxes.h"
#include "stg/player/player_base.h"
#include "stg/stage/player_script_path.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"
#include "stg/stage/task_creators.h"

namespace {

// What a stage start deletes of the last stage, in order.
constexpr int32_t kStageTasks[] = {kEventScriptTaskId, kStageScriptTaskId, kStageBackgroundTaskId,
                                   kSpellCardBackgroundTaskId, kEnemyManagerTaskId, kEffectManagerTaskId,
                                   kHitManagerTaskId, kItemManagerTaskId, kShotManagerTaskId};
// The managers the factory makes, in order.
constexpr int32_t kManagers[] = {kEnemyManagerTaskId, kShotManagerTaskId, kHitManagerTaskId, kItemManagerTaskId,
                                 kEffectManagerTaskId};

// Divisor for the frame-rate samples: 60 without a controller, and never below 1, so
// RecordStageEnd cannot divide by zero.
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
    script::show_load_failure_box("自机脚本错误", platform::SystemToUtf8(select.playerFile) + "\n没找到");
    return nullptr;
  }
  // An unset creator gives null, and the stage then starts without a player; later steps therefore
  // test player_ before using it.
  return creators.playerScript ? creators.playerScript(*path) : nullptr;
}

}  // namespace

// The order matters: the old stage is deleted before the new one is made, and the player is
// attached before the start is recorded or restored, because both of those use its lives and
// bombs.
void CSTGSystem::StartStage() {
  BeginStageClock();
  // Skips slots that hold no stage: with slots 0 and 2 present, index 1 becomes 2. If none is
  // left, the index stays as it is.
  if (std::optional<int32_t> slot = FirstPresentSlotFrom(stageIndex)) stageIndex = *slot;
  DeleteLastStage();
  // Comes before RecordStageStart, so a retried stage is recorded with the reset score and rate.
  if (retryRequest == 1) ResetPlayForRetry();
  retryTeardownFlag = 0;
  ChooseStageSeed();
  // Seeded before anything of the stage is made, so what the stage script's "Initialize", the
  // background and the player draw is part of the recorded play.
  SeedStageRandom();
  const bool hasBackground = MakeStageScript();
  PlaceStageCamera();
  background_.Create(hasBackground);
  MakeManagers();
  AttachPlayer();
  if (recordingFlag == 1) RecordStageStart();
  if (playbackFlag == 1) PlayBackStageStart();
  if (player_ != nullptr) player_->ResetPosition();
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBorderRepaintCounter(1);
  fieldViewportFlag = 1;
  // Seeded again once everything is made: the stage's first frame draws from the seed's start.
  SeedStageRandom();
}

// A negative index searches from slot 0; one past the last slot finds nothing.
std::optional<int32_t> CSTGSystem::FirstPresentSlotFrom(int32_t index) const {
  for (int32_t slot = std::max(index, 0); slot < kStageSlots; ++slot) {
    if (stageSlots_[slot] == 1) return slot;
  }
  return std::nullopt;
}

// Frames and samples count per stage; leftovers from the last stage would end up in this one's
// record.
void CSTGSystem::BeginStageClock() {
  stageStartTime = platform::timeGetTime();
  stageFrameCounter = 0;
  fpsSamples.clear();
}

// The player is not among the deleted tasks, so it lives on into the next stage with its lives and
// bombs.
void CSTGSystem::DeleteLastStage() {
  stg::SystemServices* services = stg::GetSystemServices();
  if (CTaskManager* tasks = stg::GetGameTaskManager()) {
    for (int32_t id : kStageTasks) tasks->DeleteTask(id);
  }
  if (services != nullptr && services->HasSystemTask()) {
    services->SetSlow(0, 0);
    services->SetSlow(1, 0);
  }
}

// Reached only while retryRequest is 1; an ordinary change of stage keeps the score, the miss and
// bomb counts, the loaded resources and the common data.
void CSTGSystem::ResetPlayForRetry() {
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

// Recording takes a new seed from the clock, which RecordStageStart then stores; playback takes
// the stored one back. With neither flag set, or no record, the previous seed stays. Recording
// wins if both are set.
void CSTGSystem::ChooseStageSeed() {
  if (recordingFlag == 1) {
    randomSeed = platform::timeGetTime();
  } else if (playbackFlag == 1) {
    if (const StageRecord* record = CurrentRecord()) randomSeed = record->seed;
  }
}

// Only the application's generator follows the stage seed; the script generator restarts from 0
// each time, so it needs no place in the record.
void CSTGSystem::SeedStageRandom() {
  if (CGameAppBase* app = GetGameApp()) app->SeedStageRand(randomSeed);
  scriptRandom_.Seed(0);
}

// Returns whether the script brings its own background. Any failure returns false, which makes
// Create choose by the stored kind instead.
bool CSTGSystem::MakeStageScript() {
  const stg::TaskCreators& creators = stg::GetTaskCreators();
  CTaskManager* tasks = stg::GetGameTaskManager();
  if (!creators.stageScript || tasks == nullptr) return false;
  std::string path;
  // With the flag off, the creator is still called, but with an empty path.
  if (stageScriptFlag == 1) {
    CGameAppBase* app = GetGameApp();
    path = (app != nullptr ? app->GetCurrentDirectory() : std::string()) + mainScriptPath_;
  }
  stg::StageScriptTask script = creators.stageScript(path);
  if (script.task == nullptr) return false;
  tasks->AddTask(script.task, kStageScriptTaskId, 4, 8);
  return script.hasBackground;
}

void CSTGSystem::PlaceStageCamera() {
  if (CDirectGraphics* graphics = GetDirectGraphics()) {
    if (CCamera* camera = graphics->GetCamera()) {
      camera->SetFocus(0, 0, 0);
      camera->SetPosition(500, 90, 45);
    }
  }
}

void CSTGSystem::MakeManagers() {
  if (stg::SystemServices* services = stg::GetSystemServices()) {
    for (int32_t id : kManagers) services->AddTaskById(id);
  }
}

void CSTGSystem::AttachPlayer() {
  CTaskManager* tasks = stg::GetGameTaskManager();
  if (tasks == nullptr) {
    player_ = nullptr;
    return;
  }
  // A player left from the previous stage is enabled again, not rebuilt. Retry deletes it
  // beforehand, which is what leads to the creation branch.
  if (tasks->GetTask(kPlayerTaskId) != nullptr) {
    tasks->SetWorkEnable(kPlayerTaskId, 1);
  } else if (CTaskWorkSpace* created = CreatePlayer(playerSelect_, mainScriptPath_)) {
    tasks->AddTask(created, kPlayerTaskId, 1, 3);
  }
  // Looked up again so both branches end alike; the cast gives null when no player was registered
  // or the task is of another type.
  player_ = dynamic_cast<CSTGPlayerBase*>(tasks->GetTask(kPlayerTaskId));
}

void CSTGSystem::RecordStageStart() {
  CDirectInput* input = GetDirectInput();
  // Drops keys recorded so far, so the record holds this stage's input only; BeginReplayRecord
  // below then starts recording and marks the keys again.
  if (input != nullptr) input->ClearRecord();
  if (StageRecord* record = CurrentRecord()) {
    record->present = 1;
    // The record keeps only the low 32 bits of the score, and RestoreStageStart brings back that
    // value.
    record->startScore = static_cast<int32_t>(static_cast<uint64_t>(score_.score));
    record->startRate = score_.rate;
    record->startMaximumRate = score_.maximumRate;
    record->startGraze = score_.graze;
    record->startLives = player_ != nullptr ? player_->lives : 0;
    // The fraction is dropped: 2.5 bombs are recorded as 2 and played back as 2.0.
    record->startBombs = player_ != nullptr ? TruncateToInt32(player_->bombs) : 0;
    record->seed = randomSeed;
  }
  BeginReplayRecord();
}

// Playback is stopped while the key data is exchanged and then started anew, so the stage begins
// with the first of its own keys.
void CSTGSystem::PlayBackStageStart() {
  CDirectInput* input = GetDirectInput();
  if (input != nullptr) input->EndReplay();
  RestoreStageStart();
  if (input != nullptr) input->BeginReplay();
}

// Overwrites what the stage start has set up with the recorded values; without a record everything
// stays, and without a player only the score fields and keys are restored.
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
}

// The record is closed before stageIndex moves on, since it stores the index of the stage that
// just ended. Returns 0 while a later slot holds a stage and 1 when none does; empty slots in
// between are skipped by StartStage.
int32_t CSTGSystem::EndStage(int32_t cleared) {
  clearedFlag = cleared;
  fieldViewportFlag = 0;
  if (recordingFlag == 1) RecordStageEnd();
  ++stageIndex;
  return FirstPresentSlotFrom(stageIndex) ? 0 : 1;
}

void CSTGSystem::RecordStageEnd() {
  StageRecord* record = CurrentRecord();
  if (record == nullptr) return;
  record->present = 1;
  record->stageIndex = stageIndex;
  record->endScore = static_cast<int32_t>(static_cast<uint64_t>(score_.score));
  record->keyData.clear();
  if (CDirectInput* input = GetDirectInput()) {
    // The buffer must have its full size before the input copies into it; with no input or no data
    // it stays empty.
    record->keyData.resize(input->GetReplayDataSize());
    if (!record->keyData.empty()) input->GetReplayData(record->keyData.data());
  }
  record->keyDataSize = static_cast<int32_t>(record->keyData.size());
  record->frames = stageFrameCounter;
  // The extra sample covers the last partial stretch and keeps the count above zero for the mean:
  // 150 frames at 60 give 150 / 60 + 1 = 3.
  record->sampleCount = stageFrameCounter / FixedTargetFps() + 1;
  record->fpsSamples.assign(static_cast<size_t>(record->sampleCount), 0);
  double sum = 0.0;
  for (size_t i = 0; i < record->fpsSamples.size() && i < fpsSamples.size(); ++i) {
    record->fpsSamples[i] = TruncateToInt32(fpsSamples[i]);
  }
  for (int32_t sample : record->fpsSamples) sum += sample;
  // Samples that were never taken stay 0 and still count: 60, 60 and 0 give a mean of 40.
  record->meanFps = static_cast<float>(sum / record->sampleCount);
}

// Only stores the choice; it takes effect when the next StartStage calls Create.
void CSTGSystem::BackGroundSetting::Set(int32_t newKind, const std::string& path, float a, float b) {
  kind = newKind;
  imagePath = path;
  speedX = a;
  speedY = b;
  defaultBackgroundFlag = 0;
}

// A background from the script wins over the stored kind. An unknown kind or an unset creator
// makes no task, and the stage then has no background task.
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
    tasks->AddTask(task, kStageBackgroundTaskId, 3, 0);
  } else {
    // With no task manager to hand the new task to, it has to be freed here or it would leak.
    delete task;
  }
}
