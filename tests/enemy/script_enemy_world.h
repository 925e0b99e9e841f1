#pragma once
// The enemy world with what script enemies need around them: a stage scene (its compiled-script
// cache, plural path list and scoring), an effect and a shot manager, script message boxes captured,
// script files written under the program directory, and a test table: the enemy table plus a few
// test natives (Log, GetTimer, GetArgument).
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "script/script_machine.h"
#include "script/script_services.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_table/enemy_movement_builtins.h"
#include "stg/enemy/enemy_script.h"
#include "stg/enemy/enemy_table/enemy_script_builtins.h"
#include "stg/enemy/enemy_table/enemy_script_table.h"
#include "stg/shot/enemy_shot_builtins.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/task_creators.h"
#include "tests/enemy/enemy_world.h"

namespace enemytest {

inline std::vector<std::string>*& ScriptLog() {
  static std::vector<std::string>* log = nullptr;
  return log;
}

inline script::script_value* TestLog(script::script_value* r, script::script_machine*, int, script::script_value* argv) {
  if (ScriptLog() != nullptr) ScriptLog()->push_back(script::to_mbcs(argv[0].as_string()));
  return r;
}

inline script::script_value* Real(script::script_value* r, script::script_machine* m, double v) {
  *r = script::script_value(m->get_registry()->real_type(), v);
  return r;
}

inline script::script_value* TestGetTimer(script::script_value* r, script::script_machine* m, int, script::script_value*) {
  return Real(r, m, stg::EnemyOfMachine(m)->timer);
}
inline script::script_value* TestGetArgument(script::script_value* r, script::script_machine* m, int,
                                             script::script_value*) {
  *r = stg::ScriptEnemyOfMachine(m)->GetArgument();
  return r;
}
inline const std::vector<script::builtin_row>& TestEnemyTable() {
  static const std::vector<script::builtin_row> rows = [] {
    std::vector<script::builtin_row> r = stg::EnemyScriptTable();
    // A later row of a name stands in for the table's: the tests read the enemy's own timer in
    // frames (the table's GetTimer answers the boss's seconds) and its argument even when empty.
    r.push_back({"Log", TestLog, 1});
    r.push_back({"GetTimer", TestGetTimer, 0});
    r.push_back({"GetArgument", TestGetArgument, 0});
    return r;
  }();
  return rows;
}

class ScriptEnemyWorld : public EnemyWorld {
 protected:
  void SetUp() override {
    EnemyWorld::SetUp();
    scene_ = std::make_unique<CSTGSystem>();
    effects_ = std::make_unique<CSTGTaskEffect>();
    shots_ = new CSTGTaskShot();
    services_->tasks.AddTask(shots_, CSTGTaskShot::kTaskId, 3, 4);
    stg::SetEnemyScriptTableForTesting(&TestEnemyTable());
    ScriptLog() = &log_;
    script::set_script_message_box([this](const std::string& caption, const std::string& text) {
      boxes_.emplace_back(caption, text);
      log_.push_back("box " + caption);
    });
  }
  void TearDown() override {
    manager_.reset();
    services_->tasks.DeleteAllTasks();
    effects_.reset();
    scene_.reset();
    script::set_script_message_box(nullptr);
    ScriptLog() = nullptr;
    stg::SetEnemyScriptTableForTesting(nullptr);
    stg::ResetTaskCreators();
    EnemyWorld::TearDown();
  }

  // The internal path of a file under the program directory.
  std::string Path(const std::string& name) const { return dir_->dir().internal() + name; }
  void Write(const std::string& name, const std::string& text) { dir_->dir().Write(name, text); }

  static CSTGEnemySpawnRecord Record(const std::string& path, float x = 100.0f, float y = 50.0f) {
    CSTGEnemySpawnRecord record;
    record.scriptPath = path;
    record.x = x;
    record.y = y;
    return record;
  }
  // Adds a script enemy of the file (ordinary or boss); null when it was refused.
  CSTGEnemyScriptVosk* Spawn(const std::string& name, bool boss = false, float x = 100.0f, float y = 50.0f) {
    return SpawnRecord(Record(Path(name), x, y), boss);
  }
  CSTGEnemyScriptVosk* SpawnRecord(CSTGEnemySpawnRecord record, bool boss = false) {
    auto enemy = std::make_unique<CSTGEnemyScriptVosk>(std::move(record));
    CSTGEnemyScriptVosk* raw = enemy.get();
    const int32_t added = boss ? manager_->AddBoss(std::move(enemy)) : manager_->AddEnemy(std::move(enemy));
    return added == 1 ? raw : nullptr;
  }
  // One frame of the enemy manager: work, then drawing.
  void Frame() {
    manager_->Work();
    manager_->Render();
  }
  // Counts the effects of a type in the effect list (nothing works them here, so none ends).
  template <typename T>
  int Count() const {
    int n = 0;
    effects_->ForEachEffect([&](const CSTGEffectBase& e) { n += typeid(e) == typeid(T) ? 1 : 0; });
    return n;
  }
  CSTGEnemyScriptVosk* Boss() const { return dynamic_cast<CSTGEnemyScriptVosk*>(manager_->GetBoss()); }
  // The log lines that begin with the prefix.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& l : log_)
      if (l.rfind(prefix, 0) == 0) lines.push_back(l);
    return lines;
  }

  std::unique_ptr<CSTGSystem> scene_;
  std::unique_ptr<CSTGTaskEffect> effects_;
  CSTGTaskShot* shots_ = nullptr;
  std::vector<std::pair<std::string, std::string>> boxes_;
};

}  // namespace enemytest
