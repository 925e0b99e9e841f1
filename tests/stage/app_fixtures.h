#pragma once
// Shared pieces of the application tests: the fixed keys by scan code, a counting task, settings
// records, and a driver whose title is a probe.
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/task/task_work_space.h"
#include "tests/support/config_file_bytes.h"
#include "tests/support/headless_driver.h"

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
