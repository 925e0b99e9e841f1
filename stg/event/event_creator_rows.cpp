#include "stg/event/event_creator_rows.h"

#include <string>

#include "framework/task/task_manager.h"
#include "platform/codepage.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_values.h"
#include "stg/event/event_script.h"
#include "stg/event/event_script_vosk.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace stg {

namespace {

using builtin::ArgText;
using builtin::ReturnReal;
using script::script_machine;
using script::script_value;

constexpr const char* kUnknownBlock = "未定义的运动脚本(%s)。";

// The engine's message with the block's name (system code page) in place of its "%s".
std::string UnknownBlockMessage(const std::string& name) {
  std::string message = kUnknownBlock;
  message.replace(message.find("%s"), 2, platform::SystemToUtf8(name));
  return message;
}

// Starts the named block of the caller's file as the dialogue, unless one runs; the caller's file is
// found in the compiled-script cache under the caller's registered path. A name the file lacks is
// the caller's script error.
script_value* CreateEventFromScript(script_value* r, script_machine* m, int, script_value* argv) {
  CTaskManager* tasks = GetGameTaskManager();
  CSTGSystem* scene = GetSTGSystem();
  CSTGScriptVoskBase* caller = builtin::ScriptOwner(m);
  if (tasks == nullptr || tasks->GetTask(CSTGEventScriptVosk::kTaskId) != nullptr) return r;
  if (scene == nullptr || caller == nullptr || !scene->GetScriptCache().Contains(caller->GetCachePath())) return r;
  const std::string name = ArgText(argv[0]);
  const CompiledScriptCache::Record block = scene->GetScriptCache().Find(caller->GetCachePath(), name);
  if (!block) {
    caller->MarkError();
    m->raise_error(UnknownBlockMessage(name));
    return r;
  }
  CSTGEventScriptVosk::Start(caller->GetPath(), caller->GetFileText(), block->sourceText, block->lineOffset,
                             caller->GetCachePath());
  if (CSTGTaskShot* shots = GetShotManager()) shots->EnemyShotsToItems();
  return r;
}

// The running dialogue's step, when it is of the play's script generation: each generation's class
// answers only for its own version.
script_value* GetEventStep(script_value* r, script_machine* m, int, script_value*) {
  CTaskManager* tasks = GetGameTaskManager();
  const CSTGSystem* scene = GetSTGSystem();
  if (tasks == nullptr || scene == nullptr) return r;
  CTaskWorkSpace* task = tasks->GetTask(CSTGEventScriptVosk::kTaskId);
  if (task == nullptr) return r;
  if (scene->scriptVersion == 1) {
    if (const auto* event = dynamic_cast<const CSTGEventScript*>(task)) return ReturnReal(r, m, event->step);
  } else if (scene->scriptVersion == 2) {
    if (const auto* event = dynamic_cast<const CSTGEventScriptVosk*>(task)) return ReturnReal(r, m, event->step);
  }
  return r;
}

}  // namespace

const SharedRows& EventCreatorRows() {
  static const SharedRows rows = {
      {{"Event", CreateEventFromScript, 1}, kEnemyTable},
      {{"CreateEventFromScript", CreateEventFromScript, 1}, kEnemyTable | kStageTable},
      {{"GetEventStep", GetEventStep, 0}, kEnemyTable | kStageTable},
  };
  return rows;
}

}  // namespace stg
