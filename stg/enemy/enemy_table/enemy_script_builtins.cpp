/*
 * Two script natives turn a call's arguments into a spawn record, build an enemy from it, join it
 * to the caller's family and hand it to the enemy manager. They differ in source and answer: one
 * takes a block of the caller's own file and goes through the helper that answers the new id, the
 * other names a file and hands its result back as it came. EnemyScriptRows binds both to their
 * script names and argument counts.
 */
#include "stg/enemy/enemy_table/enemy_script_builtins.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "script/script_machine.h"
#include "stg/builtin/builtin_owner.h"
#include "script/script_value.h"
#include "stg/enemy/enemy_block_spawn.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_table/enemy_movement_builtins.h"
#include "stg/enemy/enemy_script.h"
#include "stg/stage/stg_system.h"

namespace stg {

CSTGEnemyScriptVosk* ScriptEnemyOfMachine(script::script_machine* machine) {
  return builtin::OwnerAs<CSTGEnemyScriptVosk>(machine);
}

namespace {

using script::script_machine;
using script::script_value;

script_value* CreateEnemyFromScript(script_value* result, script_machine* machine, int, script_value* argv) {
  CSTGEnemyScriptVosk* caller = ScriptEnemyOfMachine(machine);
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  if (caller == nullptr || manager == nullptr) return result;
  std::optional<CSTGEnemySpawnRecord> record = EnemyBlockSpawnRecord(machine, *caller, argv);
  if (!record) return result;
  // The factory moves the record out, so it may run at most once per call.
  return AddEnemyAnsweringId(result, machine, *manager, [&] {
    auto enemy = std::make_unique<CSTGEnemyScriptVosk>(std::move(*record));
    // Before the add: the enemies it creates in its "Initialize" look its file up under this key.
    enemy->SetCachePath(caller->GetCachePath());
    enemy->JoinFamilyOf(*caller);
    return enemy;
  });
}

script_value* CreateEnemyFromFile(script_value* result, script_machine* machine, int, script_value* argv) {
  CSTGEnemyScriptVosk* caller = ScriptEnemyOfMachine(machine);
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  if (caller == nullptr || manager == nullptr) return result;
  // Past the limit no enemy is made.
  if (!manager->HasRoom()) {
    manager->AddEnemy(nullptr);
    return result;
  }
  CSTGEnemySpawnRecord record;
  // The path is the program directory with argv[0] appended directly; PlaceSpawnRecord then works
  // on the same record and argument array.
  record.scriptPath = CSTGEnemyScriptVosk::ProgramDirectory() + script::to_mbcs(argv[0].as_string());
  PlaceSpawnRecord(&record, argv);
  auto enemy = std::make_unique<CSTGEnemyScriptVosk>(std::move(record));
  // The family must be joined before the add, because the move leaves `enemy` empty.
  enemy->JoinFamilyOf(*caller);
  manager->AddEnemy(std::move(enemy));
  return result;
}

}  // namespace

const std::vector<script::builtin_row>& EnemyScriptRows() {
  static const std::vector<script::builtin_row> rows = {
      {"CreateEnemyFromScript", CreateEnemyFromScript, 6},
      {"CreateEnemyFromFile", CreateEnemyFromFile, 6},
  };
  return rows;
}

}  // namespace stg
