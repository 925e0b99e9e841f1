// The replay of a play: turning recording or playback on, saving the play as a replay file and
// loading one back before its playback.
#include <ctime>

#include "framework/app/game_app_base.h"
#include "framework/input/direct_input.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/path_confinement.h"
#include "platform/write_target.h"
#include "stg/stage/player_script_path.h"
#include "stg/stage/stg_system.h"

namespace {

// Recorded virtual keys, in the order they are marked: everything the logic reads during play; the
// unused keys 4 and 6, cancel (7) and pause (12) are left live.
constexpr int32_t kRecordedKeys[] = {0, 1, 2, 3, 5, 8, 10, 9, 11, 13};

ReplaySaveTime LocalTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  ReplaySaveTime t;
  t.year = static_cast<uint16_t>(local.tm_year + 1900);
  t.month = static_cast<uint16_t>(local.tm_mon + 1);
  t.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
  t.day = static_cast<uint16_t>(local.tm_mday);
  t.hour = static_cast<uint16_t>(local.tm_hour);
  t.minute = static_cast<uint16_t>(local.tm_min);
  t.second = static_cast<uint16_t>(local.tm_sec);
  t.milliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
  return t;
}

void ShowPathError(const char* message, const std::string& path) {
  platform::ShowMessageBox("error", std::string(message) + platform::SystemToUtf8(path), platform::MB_OK);
}

}  // namespace

int32_t CSTGSystem::SaveReplay(const std::string& path, const std::string& name) {
  ReplayContents contents;
  contents.replayId = replayId_;
  contents.saveTime = LocalTimeNow();
  contents.name = name;
  contents.builtInType = playerSelect_.builtInType;
  contents.finalScore = static_cast<int32_t>(static_cast<uint64_t>(score_.score));
  contents.playerFile = playerSelect_.playerFile;
  contents.packFile = playerSelect_.packFile;
  contents.replayName = playerSelect_.replayName;
  contents.stages = stageRecords_;
  if (auto record = commonData_.GetReplayRecord()) contents.extraRecords.push_back(std::move(*record));
  CGameAppBase* app = GetGameApp();
  std::string full = (app != nullptr ? app->GetCurrentDirectory() : std::string()) + path;
  CRecordFile file = BuildReplayFile(contents);
  // The file name holds the script's: the replay goes neither out of the program directory nor
  // through a link, but for the replay folder itself when the user made it one.
  if (platform::CheckWriteTarget(full, {}, {"replay"}) == platform::WriteTarget::Allowed && file.WriteToFile(full) == 1)
    return 1;
  ShowPathError("Replay保存失败！\n", path);
  return 0;
}

int32_t CSTGSystem::LoadReplay(const std::string& path) {
  CRecordFile file;
  std::optional<ReplayContents> replay;
  if (file.ReadFromFile(path) == 1) replay = ReadReplayFile(file);
  // The player file and archive named in the file must stay inside the program directory, as the
  // stage start would build the player script's path.
  bool confined = replay.has_value();
  if (confined && !IsBuiltInPlayerType(replay->builtInType))
    confined = PlayerScriptPath(replay->playerFile, mainScriptPath_).has_value();
  if (confined && replay->packFile && !replay->packFile->empty())
    confined = platform::IsWithinApplicationDirectory(*replay->packFile);
  if (!confined) {
    ShowPathError("Replay文件已损坏\n", path);
    return 0;
  }
  replayPath = path;
  playerSelect_.builtInType = replay->builtInType;
  playerSelect_.playerFile = replay->playerFile;
  if (replay->packFile) playerSelect_.packFile = *replay->packFile;
  if (!playerSelect_.packFile.empty()) {
    if (CGameAppBase* app = GetGameApp()) app->AddPackFile(playerSelect_.packFile);
  }
  for (int i = 0; i < kStageSlots; ++i) {
    if (replay->stages[i].present == 1) stageRecords_[i] = std::move(replay->stages[i]);
  }
  return 1;
}

void CSTGSystem::BeginReplayRecord() {
  recordingFlag = 1;
  if (CDirectInput* input = GetDirectInput()) {
    input->BeginRecord();
    for (int32_t key : kRecordedKeys) input->SetRecordKey(key);
  }
}

void CSTGSystem::BeginReplayPlayback() {
  playbackFlag = 1;
  if (CDirectInput* input = GetDirectInput()) input->BeginReplay();
}
