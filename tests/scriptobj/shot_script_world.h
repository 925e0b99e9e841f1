#pragma once
// Shot scripts in a stage: the script-enemy world (a stage scene with its compiled-script cache, the
// effect and shot managers, message boxes captured, files under the program directory) with the
// collision registry, and shot blocks compiled with the shot table plus the test Log native. An
// enemy file's main block fires the shots; the tests step the shot manager.
#include <memory>
#include <string>
#include <vector>

#include "stg/builtin/builtin_tables.h"
#include "stg/hit/task_hit.h"
#include "stg/player/player_base.h"
#include "stg/shot/shot_script_vosk.h"
#include "stg/shot/task_shot.h"
#include "tests/enemy/script_enemy_world.h"

namespace scriptobjtest {

inline const std::vector<script::builtin_row>& TestShotTable() {
  static const std::vector<script::builtin_row> rows = [] {
    std::vector<script::builtin_row> r = stg::BuiltinTable(script::script_kind::shot);
    r.push_back({"Log", enemytest::TestLog, 1});
    return r;
  }();
  return rows;
}

struct StillPlayer : CSTGPlayerBase {
  void OnHit() override { ++hits; }
  int32_t hits = 0;
};

class ShotScriptWorld : public enemytest::ScriptEnemyWorld {
 protected:
  void SetUp() override {
    ScriptEnemyWorld::SetUp();
    CSTGTaskShot::SetShotScriptTableForTesting(&TestShotTable());
    hit_ = std::make_unique<CSTGTaskHit>();
  }
  void TearDown() override {
    ScriptEnemyWorld::TearDown();
    hit_.reset();
    CSTGTaskShot::SetShotScriptTableForTesting(nullptr);
  }

  // An enemy of a file whose main block runs `initialize` as its "Initialize", followed by the
  // file's other blocks.
  CSTGEnemyScriptVosk* Fire(const std::string& initialize, const std::string& blocks,
                            const std::string& name = "e.txt") {
    Write(name, "script_enemy_main {\n@Initialize { " + initialize + " }\n@MainLoop {}\n}\n" + blocks);
    return Spawn(name);
  }
  // A still player as task 1006 at (x, y), whose body circle HitFrame registers.
  StillPlayer* AddPlayer(float x, float y) {
    player_ = new StillPlayer();
    player_->x = x;
    player_->y = y;
    services_->tasks.AddTask(player_, 1006, 1, 1);
    return player_;
  }
  // As a frame orders them: the player's body, the shot manager's work (the scripts register their
  // shapes), the hit pass.
  void HitFrame() {
    if (player_ != nullptr) hit_->AddBodyCircle(player_->x, player_->y, 2.0f, 0, 0);
    shots_->Work();
    hit_->Work();
    hit_->ClearRecords();
  }
  int32_t Graze() const { return scene_->GetScore().graze; }

  // The listed shot scripts, in list order.
  std::vector<CSTGShotScriptVosk*> ScriptShots() {
    std::vector<CSTGShotScriptVosk*> found;
    shots_->ForEachShot([&](CSTGShotBase& s) {
      if (auto* script = dynamic_cast<CSTGShotScriptVosk*>(&s)) found.push_back(script);
    });
    return found;
  }
  CSTGShotScriptVosk* OnlyShot() {
    std::vector<CSTGShotScriptVosk*> found = ScriptShots();
    return found.size() == 1 ? found[0] : nullptr;
  }

  std::unique_ptr<CSTGTaskHit> hit_;
  StillPlayer* player_ = nullptr;
};

}  // namespace scriptobjtest
