#pragma once
// The real program, headless, driven through its menus: keys tapped for one logic frame, waits with a
// budget, the live menus read by task id, and the ways from the title into a list and its panel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/task/task_manager.h"
#include "front/game_task_manager.h"
#include "front/script_list.h"
#include "front/script_panel.h"
#include "front/system_task.h"
#include "front/title.h"
#include "tests/support/headless_driver.h"

namespace fronttest {

// Scan codes of the default bindings.
constexpr int32_t kZ = 0x2C, kX = 0x2D, kLeftCtrl = 0x1D, kLeft = 0xCB, kRight = 0xCD, kUp = 0xC8, kDown = 0xD0,
                  kEscape = 0x01;

template <typename T>
T* Menu(int32_t id) {
  CTTaskManager* tasks = GetGameTaskManager();
  return tasks != nullptr ? dynamic_cast<T*>(tasks->GetTask(id)) : nullptr;
}

inline CTaskWorkSpace* Task(int32_t id) {
  CTTaskManager* tasks = GetGameTaskManager();
  return tasks != nullptr ? tasks->GetTask(id) : nullptr;
}

class FrontDriver {
 public:
  explicit FrontDriver(std::vector<std::pair<std::string, std::string>> files = {}) : driver_(Options(std::move(files))) {}

  testsupport::HeadlessDriver& driver() { return driver_; }
  CSystem::SelectMemory& Memory() { return GetSystemTask()->GetSelectMemory(); }

  // The key down for the next logic frame only (that frame reads PUSH, the one after PULL).
  void Tap(int32_t key) {
    driver_.Hold(key, driver_.FramesRun(), 1);
    driver_.Step(1);
  }
  void Step(int32_t frames = 1) { driver_.Step(frames); }
  // Steps until the condition holds (checked before each frame); false after 600 frames.
  bool WaitFor(const std::function<bool()>& condition, const std::string& what) {
    for (int32_t i = 0; i < 600; ++i) {
      if (condition()) return true;
      if (driver_.Ended()) break;
      driver_.Step(1);
    }
    ADD_FAILURE() << "waited in vain for " << what;
    return false;
  }
  // Waits until the menu of the id has worked five frames, so it takes OK and cancel.
  template <typename T>
  T* Ready(int32_t id) {
    T* menu = nullptr;
    WaitFor([&] { return (menu = Menu<T>(id)) != nullptr && menu->frameCount == 5; }, "menu " + std::to_string(id));
    return menu;
  }

  const std::vector<std::pair<std::string, std::string>>& Boxes() { return driver_.Boxes(); }

 private:
  static testsupport::HeadlessDriver::Options Options(std::vector<std::pair<std::string, std::string>> files) {
    testsupport::HeadlessDriver::Options options;
    options.files = std::move(files);
    return options;
  }
  testsupport::HeadlessDriver driver_;
};

// From the title: the item of the row chosen with OK, then the list it opens.
inline CSelectScriptA_Base* OpenList(FrontDriver& d, int32_t titleRow) {
  CTitle* title = d.Ready<CTitle>(4);
  if (title == nullptr) return nullptr;
  while (title->row != titleRow) {
    d.Tap(kDown);
    d.Step(1);
  }
  d.Tap(kZ);
  d.WaitFor([] { return Task(4) == nullptr; }, "the title to leave");
  return d.Ready<CSelectScriptA_Base>(6);
}

// The list's OK: the panel takes the focus.
inline CSelectScriptB* FocusPanel(FrontDriver& d) {
  d.Tap(kZ);
  return d.Ready<CSelectScriptB>(7);
}

}  // namespace fronttest
