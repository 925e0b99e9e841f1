#pragma once
// A small world for the enemy tests: a program directory with its application (the seeded game
// generator), fake system services with a switchable pending return to a menu, an enemy manager, and
// probe enemies that log their start, work, render and destruction and can run an action inside
// each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/task/task_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/stage/system_services.h"
#include "tests/support/program_directory.h"

namespace enemytest {

using Log = std::vector<std::string>;

class FakeServices : public stg::SystemServices {
 public:
  explicit FakeServices(Log* log) : log_(log) {}
  CTaskManager& GetTaskManager() override { return tasks; }
  int32_t AddTaskById(int32_t) override { return 0; }
  bool HasSystemTask() const override { return true; }
  int32_t SetSlow(int32_t index, int32_t level) override {
    log_->push_back("slow " + std::to_string(index) + " " + std::to_string(level));
    return 1;
  }
  void ReturnToMenu(int32_t mode) override {
    log_->push_back("returnToMenu " + std::to_string(mode));
    pending = true;
  }
  bool IsReturnToMenuPending() const override { return pending; }
  bool SaveSnapShot(const std::string&, int32_t, int32_t, int32_t, int32_t) override { return false; }
  void DrawNumber(float, float, int64_t, int32_t, int32_t, int32_t, uint32_t) override {}
  int32_t PlaySystemSE(int32_t id) override {
    log_->push_back("se " + std::to_string(id));
    return 1;
  }

  CTaskManager tasks;
  bool pending = false;

 private:
  Log* log_;
};

struct ProbeEnemy : CSTGEnemyBase {
  ProbeEnemy(std::string name, Log* log) : name(std::move(name)), log(log) {}
  ~ProbeEnemy() override {
    log->push_back(name + ".dtor");
    if (std::function<void()> a = onDestroy) a();
  }
  int32_t Start() override {
    log->push_back(name + ".start " + std::to_string(GetId()));
    if (std::function<void()> a = onStart) a();
    return 1;
  }
  void Work() override { Call("work", onWork); }
  void Render() override { Call("render", onRender); }
  void Call(const char* what, const std::function<void()>& action) {
    log->push_back(name + "." + what);
    // A copy: the action may destroy this enemy, and with it the stored function.
    if (std::function<void()> a = action) a();
  }

  std::string name;
  Log* log;
  std::function<void()> onStart, onWork, onRender, onDestroy;
};

class EnemyWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<testsupport::ProgramDirectory>();
    dir_->app().SeedStageRand(1234);
    services_ = std::make_unique<FakeServices>(&log_);
    stg::InstallSystemServices(services_.get());
    manager_ = std::make_unique<CSTGTaskEnemy>();
  }
  void TearDown() override {
    manager_.reset();
    stg::InstallSystemServices(nullptr);
    services_.reset();
    dir_.reset();
  }

  // A probe enemy, not yet added.
  std::unique_ptr<ProbeEnemy> Make(const std::string& name) { return std::make_unique<ProbeEnemy>(name, &log_); }
  // Adds a probe enemy (ordinary or boss) and answers it, or null when it was refused.
  ProbeEnemy* Add(const std::string& name, bool boss = false) {
    auto enemy = Make(name);
    ProbeEnemy* raw = enemy.get();
    const int32_t added = boss ? manager_->AddBoss(std::move(enemy)) : manager_->AddEnemy(std::move(enemy));
    return added == 1 ? raw : nullptr;
  }
  // Log lines that end with the suffix, in order.
  std::vector<std::string> Lines(const std::string& suffix) const {
    std::vector<std::string> lines;
    for (const std::string& l : log_)
      if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
        lines.push_back(l);
    return lines;
  }

  Log log_;
  std::unique_ptr<testsupport::ProgramDirectory> dir_;
  std::unique_ptr<FakeServices> services_;
  std::unique_ptr<CSTGTaskEnemy> manager_;
};

}  // namespace enemytest
