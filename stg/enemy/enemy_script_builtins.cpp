/*
 * Lets a running enemy script add further enemies, either from a named block of its own file or
 * from another script file. Both natives fill a spawn record from the script's arguments, build
 * the enemy from it, join it to the caller's family and hand it over to the enemy manager. The
 * block route takes text and engine from the compiled-script cache, so the caller's file must
 * already be stored there. The file route sets only a path, and the script is found or compiled
 * when the enemy starts.
 */
#include "stg/enemy/enemy_script_builtins.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "script/script_machine.h"
#include "stg/builtin/builtin_owner.h"
#include "script/script_value.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_movement_builtins.h"
#include "stg/enemy/enemy_script.h"
#include "stg/stage/stg_system.h"

namespace stg {

CSTGEnemyScriptVosk* ScriptEnemyOfMachine(script::script_machine* machine) {
  return builtin::OwnerAs<CSTGEnemyScriptVosk>(machine);
}

namespace {

using script::script_machine;
using script::script_value;

float F(const script_value& v) { return static_cast<float>(v.as_real()); }

// Reads argv[1] to argv[5]; argv[0] is the block or file name, which the callers read themselves.
// The rows below therefore declare 6 arguments.
void Place(CSTGEnemySpawnRecord* record, script_value* argv) {
  record->x = F(argv[1]);
  record->y = F(argv[2]);
  record->speed = F(argv[3]);
  record->angle = F(argv[4]);
  record->argument = argv[5];
}

// The caller's error flag and a run-time error on its machine naming the block.
script_value* RefuseBlock(script_value* result, script_machine* machine, CSTGEnemyScriptVosk* caller,
                          const char* before, const std::string& name) {
  caller->MarkError();
  machine->raise_error(before + platform::SystemToUtf8(name) + "。");
  return result;
}

script_value* CreateEnemyFromScript(script_value* result, script_machine* machine, int, script_value* argv) {
  CSTGEnemyScriptVosk* caller = ScriptEnemyOfMachine(machine);
  CSTGSystem* scene = GetSTGSystem();
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  if (caller == nullptr || scene == nullptr || manager == nullptr) return result;
  const CompiledScriptCache& cache = scene->GetScriptCache();
  if (!cache.Contains(caller->GetCachePath())) return result;
  const std::string name = script::to_mbcs(argv[0].as_string());
  CompiledScriptCache::Record block = cache.Find(caller->GetCachePath(), name);
  if (!block) return RefuseBlock(result, machine, caller, "未定义敌方脚本(", name + ")");
  if (block->kind != ScriptBlockKind::Enemy) return RefuseBlock(result, machine, caller, "不是敌方脚本(", name + ")");
  CSTGEnemySpawnRecord record;
  record.scriptPath = caller->GetPath();
  record.fileText = caller->GetFileText();
  record.blockText = block->sourceText;
  record.engine = block->engine;
  record.lineOffset = block->lineOffset;
  Place(&record, argv);
  auto enemy = std::make_unique<CSTGEnemyScriptVosk>(std::move(record));
  // Before the add: the enemies it creates in its "Initialize" look its file up under this key.
  enemy->SetCachePath(caller->GetCachePath());
  // Must precede the add: an enemy that starts with no master id becomes its own master instead of
  // joining this family.
  enemy->JoinFamilyOf(*caller);
  // Read before the add, because the enemy is moved away there. The script receives the number
  // only when the add succeeds; otherwise the result stays as it came in.
  const int32_t id = manager->GetNextId();
  if (manager->AddEnemy(std::move(enemy)) == 0) return result;
  *result = script_value(machine->get_registry()->real_type(), static_cast<double>(id));
  return result;
}

script_value* CreateEnemyFromFile(script_value* result, script_machine* machine, int, script_value* argv) {
  CSTGEnemyScriptVosk* caller = ScriptEnemyOfMachine(machine);
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  if (caller == nullptr || manager == nullptr) return result;
  CSTGEnemySpawnRecord record;
  // The script's path is taken relative to the program directory. No text or engine is set, so
  // LoadScript has to supply them.
  record.scriptPath = CSTGEnemyScriptVosk::ProgramDirectory() + script::to_mbcs(argv[0].as_string());
  Place(&record, argv);
  auto enemy = std::make_unique<CSTGEnemyScriptVosk>(std::move(record));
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
