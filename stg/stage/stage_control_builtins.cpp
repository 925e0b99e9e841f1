/*
 * Script functions that steer the running stage, listed by name in the table at the end. Some act
 * on the stage script that owns the calling machine, the others on the scene or the background
 * task. When the target is missing, a call changes nothing, and those that answer a flag answer
 * false.
 */
#include "stg/stage/stage_control_builtins.h"

#include <algorithm>

#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "script/script_machine.h"
#include "stg/background/background_base.h"
#include "stg/builtin/builtin_values.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/stage/stage_script.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace stg {

namespace {

using builtin::ArgFlag;
using builtin::ArgInt;
using builtin::ReturnFlag;
using script::script_machine;
using script::script_value;

constexpr int32_t kExpertContinues = 0;
constexpr int32_t kExpertLives = 5;

// Clear and ClearStage: the stage ends at the end of this frame's "MainLoop".
script_value* Clear(script_value* r, script_machine* m, int, script_value*) {
  if (CSTGStageScriptVosk* stage = StageScriptOfMachine(m)) stage->RequestEnd();
  return r;
}

script_value* IsClear(script_value* r, script_machine* m, int, script_value*) {
  const CSTGSystem* scene = GetSTGSystem();
  return ReturnFlag(r, m, scene != nullptr && scene->clearedFlag == 1);
}

script_value* SetClearFrameEffectEnable(script_value* r, script_machine* m, int, script_value* a) {
  if (CSTGStageScriptVosk* stage = StageScriptOfMachine(m)) stage->SetClearEffectEnabled(ArgFlag(a[0]));
  return r;
}

// Whether the stage background draws the frame around the play field; nothing without it.
script_value* SetRenderFrame(script_value* r, script_machine*, int, script_value* a) {
  CTaskManager* tasks = GetGameTaskManager();
  // The cast of a null pointer is null, so the one check below covers a missing task manager, a
  // missing task and a task of another type.
  auto* background =
      dynamic_cast<CSTGBackGroundBase*>(tasks != nullptr ? tasks->GetTask(kStageBackgroundTaskId) : nullptr);
  if (background != nullptr) background->SetDrawFrame(ArgFlag(a[0]) ? 1 : 0);
  return r;
}

script_value* Expert(script_value* r, script_machine*, int, script_value*) {
  // Has the same effect as ExpertEx called with false, 0 and 5.
  if (CSTGSystem* scene = GetSTGSystem()) scene->SetExpertEx(0, kExpertContinues, kExpertLives);
  return r;
}

// (debug keys allowed, allowed continues, initial lives of at least 1).
script_value* ExpertEx(script_value* r, script_machine*, int, script_value* a) {
  // Lives of 0 or -3 become 1 and 4 stays 4; the continues are passed on as given.
  if (CSTGSystem* scene = GetSTGSystem()) scene->SetExpertEx(ArgFlag(a[0]) ? 1 : 0, ArgInt(a[1]), std::max(ArgInt(a[2]), 1));
  return r;
}

// Only while no enemy lives, so no running enemy loses the blocks it was made from.
script_value* ClearByteCodeCache(script_value* r, script_machine* m, int, script_value*) {
  CSTGSystem* scene = GetSTGSystem();
  const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  // The false answer lets the script tell that the cache was kept.
  if (scene == nullptr || enemies == nullptr || enemies->GetEnemyNum() != 0) return ReturnFlag(r, m, false);
  scene->ClearByteCodeCache();
  return ReturnFlag(r, m, true);
}

}  // namespace

const BuiltinRows& StageControlRows() {
  // Each row holds the script name, the function and its argument count. The functions ignore the
  // count they are called with, so the number here must cover the highest a[i] they read. Names
  // that share a function are aliases.
  static const BuiltinRows rows = {
      {"Clear", Clear, 0},
      {"ClearStage", Clear, 0},
      {"IsClear", IsClear, 0},
      {"SetClearFrameEffectEnable", SetClearFrameEffectEnable, 1},
      {"SetRenderFrame", SetRenderFrame, 1},
      {"Expert", Expert, 0},
      {"ExpertEx", ExpertEx, 3},
      {"ClearByteCodeCash", ClearByteCodeCache, 0},
      {"ClearByteCodeCache", ClearByteCodeCache, 0},
  };
  return rows;
}

}  // namespace stg
