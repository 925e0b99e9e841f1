#pragma once
// A world for the stage scene's tests: a program directory of its own, a headless device with its
// texture manager, text renderer and camera, the input on held keys, the fixed pacer, a fake clock,
// and a plain task list behind the services the scene reaches the application through. Every
// creator of the scene's tasks is a probe that logs "create <what>" and its destruction.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/graphics/camera.h"
#include "framework/graphics/fps_controller.h"
#include "framework/graphics/text_renderer.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_manager.h"
#include "platform/clock.h"
#include "stg/player/player_base.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"
#include "stg/stage/task_creators.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/stage/probe_tasks.h"
#include "tests/support/program_directory.h"

namespace stagetest {

struct FakeClock : platform::Clock {
  uint32_t now = 5000;
  uint32_t NowMs() override { return now; }
  void SleepMs(uint32_t ms) override { now += ms; }
};

// The keyboard: the DIK codes in `down` are held.
struct HeldKeys : platform::InputBackend {
  std::set<int> down;
  bool ReadKeyboard(uint8_t keys[256]) override {
    for (int i = 0; i < 256; ++i) keys[i] = down.count(i) ? 0x80 : 0;
    return true;
  }
  int PadCount() const override { return 0; }
  bool ReadPad(int, platform::PadState&) override { return false; }
};

struct ProbePlayer : CSTGPlayerBase {
  ProbePlayer(Log* log, std::string cachePath = {}) : log(log), cachePath(std::move(cachePath)) {
    lives = 3;
    bombs = 2.75f;
  }
  ~ProbePlayer() override { log->push_back("player.dtor"); }
  void ResetPosition() override { log->push_back("player.resetPosition"); }
  std::string GetScriptCachePath() const override { return cachePath; }
  Log* log;
  std::string cachePath;
};

struct NumberDrawn {
  float x, y;
  int64_t value;
  int32_t digits;
};

// The task list with its ids readable in list order.
struct ListedTasks : CTaskManager {
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const CTaskWorkSpace* t : tasks_)
      if (t != nullptr) ids.push_back(t->GetTaskId());
    return ids;
  }
};

class TestServices : public stg::SystemServices {
 public:
  explicit TestServices(Log* log) : log_(log) {}
  CTaskManager& GetTaskManager() override { return tasks; }
  int32_t AddTaskById(int32_t id) override;
  bool HasSystemTask() const override { return systemTask; }
  int32_t SetSlow(int32_t index, int32_t level) override {
    log_->push_back("slow " + std::to_string(index) + " " + std::to_string(level));
    return 1;
  }
  void ReturnToMenu(int32_t mode) override { log_->push_back("returnToMenu " + std::to_string(mode)); }
  bool IsReturnToMenuPending() const override { return false; }
  bool SaveSnapShot(const std::string&, int32_t, int32_t, int32_t, int32_t) override { return false; }
  void DrawNumber(float x, float y, int64_t value, int32_t, int32_t digits, int32_t, uint32_t) override {
    numbers.push_back({x, y, value, digits});
  }
  int32_t PlaySystemSE(int32_t) override { return 1; }

  ListedTasks tasks;
  bool systemTask = true;
  std::vector<NumberDrawn> numbers;

 private:
  Log* log_;
};

class StageWorld : public sorvane_test::GraphicsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a fresh scene as task 1001 with the game start's slot flags and the selection.
  CSTGSystem* AddScene(int32_t playerType = 0);
  CSTGSystem* Scene() { return GetSTGSystem(); }
  // One frame's logic as the frame runs it: input, the work pass, then the post-frame pass.
  void Frame();
  // The ids of the listed tasks in list order.
  std::vector<int32_t> TaskIds() const { return services_->tasks.Ids(); }
  // Log lines that begin with the prefix, in order.
  std::vector<std::string> Lines(const std::string& prefix) const;

  Log log_;
  std::unique_ptr<testsupport::ProgramDirectory> dir_;
  FakeClock clock_;
  platform::Clock* previousClock_ = nullptr;
  HeldKeys* keys_ = nullptr;
  std::unique_ptr<CDirectInput> input_;
  std::unique_ptr<CTextRenderer> text_;
  std::unique_ptr<CCamera> camera_;
  std::unique_ptr<CFpsController> fps_;
  std::unique_ptr<TestServices> services_;
  // What the probe stage script drew from the application generator in its constructor.
  std::vector<double> stageScriptDraws_;
  bool stageScriptHasBackground_ = false;
};

}  // namespace stagetest
