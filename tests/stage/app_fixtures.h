#pragma once
// Shared pieces of the application tests: the fixed keys by scan code, a counting task, settings
// records, a stage file's play with its replay saved and played back, and a driver whose title is a
// probe.
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/task/task_work_space.h"
#include "front/game_start.h"
#include "stg/stage/stg_system.h"
#include "tests/support/config_file_bytes.h"
#include "tests/support/headless_driver.h"
#include "tests/support/temp_dir.h"

namespace stagetest {

constexpr int32_t kDikEscape = 0x01, kDikR = 0x13, kDikLeftCtrl = 0x1D, kDikZ = 0x2C, kDikSpace = 0x39,
                  kDikHome = 0xC7, kDikPageUp = 0xC9, kDikPageDown = 0xD1, kDikRightCtrl = 0x9D;

// Counts its calls; an action may run inside its Work.
struct CountingTask : CTaskWorkSpace {
  int work = 0, render = 0, postFrame = 0;
  std::function<void()> onWork;
  void Work() override {
    ++work;
    if (std::function<void()> a = onWork) a();
  }
  void Render() override { ++render; }
  void PostFrame() override { ++postFrame; }
};

// The "Device" record with a frame skip, and its item 7 (the frame repainted every frame).
inline std::vector<uint8_t> DeviceRecord(int32_t frameSkip, int32_t item7 = 0) {
  DeviceSettings s;
  std::memset(&s, 0, sizeof s);
  std::memcpy(s.header, "CONFIG_v004", 12);
  s.frameSkip = frameSkip;
  s.item[7] = item7;
  s.colorDepth = 16;
  s.showLauncher = 1;
  const auto* p = reinterpret_cast<const uint8_t*>(&s);
  return std::vector<uint8_t>(p, p + sizeof s);
}

inline std::string ConfigDat(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& records) {
  const std::vector<uint8_t> bytes = testsupport::ConfigFileBytes(records);
  return std::string(bytes.begin(), bytes.end());
}

// The request that plays the file at `path` (second generation) as a play of `type` with the built-in
// player of type 0.
inline GameStartRequest BuiltInPlayerRequest(const std::string& path, int32_t type, const std::string& title) {
  GameStartRequest request;
  request.path = path;
  request.type = type;
  request.title = title;
  request.scriptVersion = 2;
  request.player.playerFile = "builtin";
  request.player.builtInType = 0;
  return request;
}

// The request that starts the stage file script\stage.txt as a Stage play.
inline GameStartRequest StageFileRequest(const std::string& title) {
  return BuiltInPlayerRequest("script\\stage.txt", 2, title);
}

// The request that plays the boss file at `path` as a Single play.
inline GameStartRequest SingleBossRequest(const std::string& path, const std::string& title) {
  return BuiltInPlayerRequest(path, 0, title);
}

// The driver's options with the stage file at script\stage.txt.
inline testsupport::HeadlessDriver::Options StageFileOptions(const std::string& stageFile) {
  testsupport::HeadlessDriver::Options options;
  options.files.emplace_back("script/stage.txt", stageFile);
  return options;
}

// Ends the stage of the running play and saves its replay as replay\<name>: the file's bytes, or
// empty when no play could be saved.
inline std::string SaveReplayBytes(testsupport::HeadlessDriver& driver, const std::string& name) {
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr || scene->EndStage(1) != 1 || scene->SaveReplay("replay\\" + name, "tester") != 1) return {};
  return testsupport::ReadFileBytes(driver.dir().path() / "replay" / name);
}

// Puts the replay's bytes at replay\<name> for a playback, and with `fast` a frame skip of 3.
inline void AddPlaybackFiles(testsupport::HeadlessDriver::Options& options, const std::string& replay,
                             const std::string& name, bool fast) {
  options.files.emplace_back("replay/" + name, replay);
  if (fast) options.files.emplace_back("config.dat", ConfigDat({{"Device", DeviceRecord(3)}}));
}

// A title that counts how often it was made.
inline testsupport::HeadlessDriver::Options WithProbeTitle(int* titles,
                                                           testsupport::HeadlessDriver::Options options = {}) {
  auto previous = options.beforeStart;
  options.beforeStart = [titles, previous](CTALVERNApp& app) {
    app.GetTaskCreators().title = [titles] {
      ++*titles;
      return new CTaskWorkSpace;
    };
    if (previous) previous(app);
  };
  return options;
}

}  // namespace stagetest
