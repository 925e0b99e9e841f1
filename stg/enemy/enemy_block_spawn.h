#pragma once
// What the enemy and stage tables' CreateEnemyFromScript and CreateEnemyFromFile share: the spawn
// record of a named `script_enemy` block of the caller's file (found in the compiled-script cache
// under the caller's registered path), the placement from the rows' arguments, and the add that
// answers the new enemy's id.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "script/script_machine.h"
#include "script/script_value.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/enemy/enemy_spawn_record.h"
#include "stg/stage/stg_system.h"

namespace stg {

// (name or path, x, y, speed, angle, argument): the last five into the record.
inline void PlaceSpawnRecord(CSTGEnemySpawnRecord* record, const script::script_value* argv) {
  record->x = static_cast<float>(argv[1].as_real());
  record->y = static_cast<float>(argv[2].as_real());
  record->speed = static_cast<float>(argv[3].as_real());
  record->angle = static_cast<float>(argv[4].as_real());
  record->argument = argv[5];
}

// The record of the block named by argv[0] in the caller's file. Nothing, quietly, when the cache has
// no entry for the caller's registered path; a missing block ("未定义敌方脚本(%s)。") or a block of
// another kind ("不是敌方脚本(%s)。") sets the caller's error flag and raises the run-time error.
template <class Caller>
std::optional<CSTGEnemySpawnRecord> EnemyBlockSpawnRecord(script::script_machine* machine, Caller& caller,
                                                          const script::script_value* argv) {
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr) return std::nullopt;
  const CompiledScriptCache& cache = scene->GetScriptCache();
  if (!cache.Contains(caller.GetCachePath())) return std::nullopt;
  const std::string name = script::to_mbcs(argv[0].as_string());
  CompiledScriptCache::Record block = cache.Find(caller.GetCachePath(), name);
  if (!block || block->kind != ScriptBlockKind::Enemy) {
    caller.MarkError();
    machine->raise_error((block ? "不是敌方脚本(" : "未定义敌方脚本(") + platform::SystemToUtf8(name) + ")。");
    return std::nullopt;
  }
  CSTGEnemySpawnRecord record;
  record.scriptPath = caller.GetPath();
  record.fileText = caller.GetFileText();
  record.blockText = block->sourceText;
  record.engine = block->engine;
  record.lineOffset = block->lineOffset;
  PlaceSpawnRecord(&record, argv);
  return record;
}

// Adds the enemy made by `make` and answers its id; -1 when the manager refuses it: with every slot
// taken nothing is made (the refused add costs what an add costs), otherwise the enemy is destroyed
// unstarted.
template <class Make>
script::script_value* AddEnemyAnsweringId(script::script_value* result, script::script_machine* machine,
                                          CSTGTaskEnemy& manager, Make&& make) {
  const int32_t id = manager.GetNextId();
  std::unique_ptr<CSTGEnemyScriptVosk> enemy = manager.HasRoom() ? make() : nullptr;
  const bool added = manager.AddEnemy(std::move(enemy)) == 1;
  *result = script::script_value(machine->get_registry()->real_type(), static_cast<double>(added ? id : -1));
  return result;
}

}  // namespace stg
