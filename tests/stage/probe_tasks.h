#pragma once
// Small tasks that stand in for the game's classes: each logs its calls as "<name>.<call>" (with
// the layer for the effect manager's layer calls) and can run an action inside a call.
#include <functional>
#include <string>
#include <vector>

#include "framework/task/task_work_space.h"
#include "stg/stage/scene_managers.h"

namespace stagetest {

using Log = std::vector<std::string>;

struct ProbeTask : CTaskWorkSpace {
  ProbeTask(std::string name, Log* log) : name(std::move(name)), log(log) {}
  ~ProbeTask() override { log->push_back(name + ".dtor"); }
  void Work() override { Call("work", onWork); }
  void Render() override { Call("render", onRender); }
  void PostFrame() override { Call("post", onPostFrame); }
  void OnSuspend() override { log->push_back(name + ".suspend"); }
  void OnResume() override { log->push_back(name + ".resume"); }
  void Call(const char* what, const std::function<void()>& action) {
    log->push_back(name + "." + what);
    // A copy: the action may delete this task, and with it the stored function.
    if (std::function<void()> a = action) a();
  }

  std::string name;
  Log* log;
  std::function<void()> onWork, onRender, onPostFrame;
};

// The effect manager: logs its layer calls as "fx.work3", "fx.render8".
struct ProbeEffectManager : stg::EffectManagerTask {
  explicit ProbeEffectManager(Log* log) : log(log) {}
  ~ProbeEffectManager() override { log->push_back("fx.dtor"); }
  void Work() override { log->push_back("fx.work"); }
  void Render() override { log->push_back("fx.render"); }
  void WorkLayer(int32_t layer) override {
    log->push_back("fx.work" + std::to_string(layer));
    if (std::function<void(int32_t)> a = onWorkLayer) a(layer);
  }
  void RenderLayer(int32_t layer) override {
    log->push_back("fx.render" + std::to_string(layer));
    if (std::function<void(int32_t)> a = onRenderLayer) a(layer);
  }
  void DeleteAll() override { log->push_back("fx.deleteAll"); }

  Log* log;
  std::function<void(int32_t)> onWorkLayer, onRenderLayer;
};

struct ProbeShotManager : stg::ShotManagerTask {
  explicit ProbeShotManager(Log* log) : log(log) {}
  ~ProbeShotManager() override { log->push_back("shots.dtor"); }
  int32_t DeleteAllShots() override {
    log->push_back("shots.deleteAll");
    return 1;
  }
  Log* log;
};

struct ProbeEnemyManager : stg::EnemyManagerTask {
  explicit ProbeEnemyManager(Log* log) : log(log) {}
  ~ProbeEnemyManager() override { log->push_back("enemies.dtor"); }
  void DeleteAllEnemy() override { log->push_back("enemies.deleteAll"); }
  Log* log;
};

}  // namespace stagetest
