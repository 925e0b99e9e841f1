#pragma once
// The enemy world with what first-generation enemies need around them: a stage scene, an effect
// manager, a shot manager (task 1008), the collision manager, script error boxes captured, and
// script files written under the program directory.
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/message_box.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/firstgen_enemy.h"
#include "stg/hit/task_hit.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "tests/enemy/enemy_world.h"

namespace enemytest {

struct Box {
  std::string caption, text;
};

class FirstGenEnemyWorld : public EnemyWorld {
 protected:
  void SetUp() override {
    EnemyWorld::SetUp();
    scene_ = std::make_unique<CSTGSystem>();
    scene_->recordingFlag = 1;
    effects_ = std::make_unique<CSTGTaskEffect>();
    hits_ = std::make_unique<CSTGTaskHit>();
    shots_ = new CSTGTaskShot();
    services_->tasks.AddTask(shots_, CSTGTaskShot::kTaskId, 3, 4);
    platform::SetMessageBoxHook([this](std::string_view caption, std::string_view text, unsigned) {
      boxes_.push_back({std::string(caption), std::string(text)});
      return 1;
    });
  }
  void TearDown() override {
    manager_.reset();
    services_->tasks.DeleteAllTasks();
    hits_.reset();
    effects_.reset();
    scene_.reset();
    platform::SetMessageBoxHook(nullptr);
    EnemyWorld::TearDown();
  }

  std::string Path(const std::string& name) const { return dir_->dir().internal() + name; }
  void Write(const std::string& name, const std::string& text) { dir_->dir().Write(name, text); }

  // A first-generation enemy of a file written for it (the boss with id 0), or null when refused.
  CSTGEnemyScript* Spawn(const std::string& text, bool boss = false, float x = 100.0f, float y = 50.0f) {
    const std::string name = "fg" + std::to_string(files_++) + ".txt";
    Write(name, text);
    return SpawnPath(Path(name), boss, x, y);
  }
  CSTGEnemyScript* SpawnPath(const std::string& path, bool boss = false, float x = 100.0f, float y = 50.0f) {
    auto enemy = std::make_unique<CSTGEnemyScript>(path, std::nullopt, 0, 0, x, y, 0.0f, 0.0f, 0.0);
    CSTGEnemyScript* raw = enemy.get();
    const int32_t added = boss ? manager_->AddBoss(std::move(enemy)) : manager_->AddEnemy(std::move(enemy));
    return added == 1 ? raw : nullptr;
  }
  // "script_enemy_main { real v; real w; @Initialize { init } @MainLoop { main } }" as the boss or not.
  CSTGEnemyScript* Main(const std::string& init, const std::string& main = "", bool boss = false) {
    return Spawn("script_enemy_main { real v; real w; @Initialize { " + init + " } @MainLoop { " + main + " } }", boss);
  }
  static double Var(CSTGEnemyScript* e, const char* name) { return e->GetVariable(e->FindVariableId(name)); }
  template <typename T>
  int Count() const {
    int n = 0;
    effects_->ForEachEffect([&](const CSTGEffectBase& e) { n += typeid(e) == typeid(T) ? 1 : 0; });
    return n;
  }
  void Frame() {
    manager_->Work();
    manager_->Render();
  }
  bool Stored(const CSTGEnemyBase* e) const {
    for (int32_t i = 0; i < CSTGTaskEnemy::kSlotCount; ++i)
      if (manager_->EnemyAt(i) == e) return true;
    return false;
  }

  std::unique_ptr<CSTGSystem> scene_;
  std::unique_ptr<CSTGTaskEffect> effects_;
  std::unique_ptr<CSTGTaskHit> hits_;
  CSTGTaskShot* shots_ = nullptr;
  std::vector<Box> boxes_;
  int files_ = 0;
};

}  // namespace enemytest
