/*
 * Turns a script's request for a scripted shot into a live object. Two thin row functions find the
 * calling machine's owner and the owner id, then share one routine that looks the block up, fills
 * a record, constructs the shot and hands it to the shot manager. Constructing the shot runs its
 * own script, so the routine can be entered again from inside itself.
 */
#include "stg/shot/shot_script_creation.h"

#include <string>
#include <utility>

#include "platform/codepage.h"
#include "script/script_machine.h"
#include "script/script_vosk_base.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_values.h"
#include "stg/enemy/enemy_script.h"
#include "stg/enemy/enemy_table/enemy_script_builtins.h"
#include "stg/shot/script_construction_depth.h"
#include "stg/shot/shot_script_vosk.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"

namespace stg {

namespace {

using script::script_machine;
using script::script_value;

// The prefix must bring the opening bracket, since the closing one is added here. The caller's
// flag and the machine's error are set together.
void Refuse(script_machine* machine, CSTGScriptVoskBase& caller, const char* prefix, const std::string& name) {
  caller.MarkError();
  // The name is script text in the system code page, and only ever an argument of the message.
  machine->raise_error(prefix + platform::SystemToUtf8(name) + ")。");
}

script_value* EnemyCreateShotFromScript(script_value* result, script_machine* machine, int, script_value* argv) {
  CSTGEnemyScriptVosk* enemy = ScriptEnemyOfMachine(machine);
  if (enemy == nullptr) return result;
  return CreateShotFromScript(result, machine, *enemy, enemy->GetId(), argv);
}

script_value* StageCreateShotFromScript(script_value* result, script_machine* machine, int, script_value* argv) {
  CSTGScriptVoskBase* stage = builtin::ScriptOwner(machine);
  if (stage == nullptr) return result;
  return CreateShotFromScript(result, machine, *stage, CSTGShotBase::kNoOwner, argv);
}

}  // namespace

script_value* CreateShotFromScript(script_value* result, script_machine* machine, CSTGScriptVoskBase& caller,
                                   int32_t ownerId, const script_value* argv) {
  CSTGTaskShot* shots = GetShotManager();
  CSTGSystem* scene = GetSTGSystem();
  if (shots == nullptr || shots->IsClearing() || scene == nullptr) return result;
  const CompiledScriptCache& cache = scene->GetScriptCache();
  // A caller whose file is not in the cache gets a quiet empty result, while an unknown name in a
  // cached file is an error.
  if (!cache.Contains(caller.GetCachePath())) return result;
  const std::string name = builtin::ArgText(argv[0]);
  CompiledScriptCache::Record block = cache.Find(caller.GetCachePath(), name);
  if (!block) {
    Refuse(machine, caller, "未定义的子弹脚本(", name);
    return result;
  }
  if (block->kind != ScriptBlockKind::Shot) {
    Refuse(machine, caller, "不是子弹脚本(", name);
    return result;
  }
  // Past the limit, or the play's memory line, the shot's script is neither made nor run.
  if (!shots->HasRoom() || !stg::ObjectCount().Fits(sizeof(CSTGShotScriptVosk) + CSTGShotScriptVosk::kMachineBytes))
    return builtin::ReturnReal(result, machine, shots->AddShot(nullptr, CSTGShotBase::kSideEnemy, ownerId));
  CSTGShotScriptRecord record;
  record.scriptPath = caller.GetPath();
  record.cachePath = caller.GetCachePath();
  record.fileText = caller.GetFileText();
  record.blockText = block->sourceText;
  record.engine = block->engine;
  record.lineOffset = block->lineOffset;
  record.x = builtin::ArgFloat(argv[1]);
  record.y = builtin::ArgFloat(argv[2]);
  record.speed = builtin::ArgFloat(argv[3]);
  record.angle = builtin::ArgFloat(argv[4]);
  record.delay = builtin::ArgInt(argv[5]);
  record.owner = ownerId;
  // Passed on as a script value, not converted to a number like the five before it.
  record.argument = argv[6];
  CSTGShotScriptVosk* shot;
  {
    // The guard covers the constructor alone: a shot whose "Initialize" creates another comes
    // through here one level deeper, and the level is given back before the shot is added.
    const ScriptConstructionScope construction;
    if (!construction.Entered()) return result;
    shot = new CSTGShotScriptVosk(std::move(record));
  }
  // The shot's own script ran meanwhile: the manager is fetched again.
  shots = GetShotManager();
  // Without a manager nothing would take the shot over, so it is destroyed here.
  if (shots == nullptr) {
    delete shot;
    return result;
  }
  // A shot whose script failed during construction is still added.
  return builtin::ReturnReal(result, machine, shots->AddShot(shot, CSTGShotBase::kSideEnemy, ownerId));
}

// The table is built at the first call and lives on, so the reference stays valid. The 7 matches
// argv[0] to argv[6].
const std::vector<script::builtin_row>& EnemyShotScriptRows() {
  static const std::vector<script::builtin_row> rows = {
      {"CreateShotFromScript", EnemyCreateShotFromScript, 7},
  };
  return rows;
}

const std::vector<script::builtin_row>& StageShotScriptRows() {
  static const std::vector<script::builtin_row> rows = {
      {"CreateShotFromScript", StageCreateShotFromScript, 7},
  };
  return rows;
}

}  // namespace stg
