/*
 * Creates and deletes objects for the stage script. Both rows find the script that owns the
 * calling machine and pass its list of created effect ids to the shared functions, so the two work
 * on one list.
 */
#include "stg/builtin/object_creation_builtins.h"

#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_values.h"
#include "stg/builtin/script_objects.h"
#include "stg/shot/shot_base.h"

namespace stg {

namespace {

using builtin::ArgInt;
using builtin::ReturnReal;
using script::script_machine;
using script::script_value;

script_value* StageObjCreate(script_value* r, script_machine* m, int, script_value* a) {
  CSTGScriptVoskBase* script = builtin::ScriptOwner(m);
  // -1 lies outside every id range, so later rows given this answer find nothing.
  if (script == nullptr) return ReturnReal(r, m, -1);
  const ObjectCreationRule rule{CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner, CSTGShotBase::kNoOwner};
  return ReturnReal(r, m, CreateScriptObject(ArgInt(a[0]), rule, script->CreatedEffectIds()));
}
// Without an owning script the call does nothing, and r is returned untouched either way.
script_value* StageObjDelete(script_value* r, script_machine* m, int, script_value* a) {
  if (CSTGScriptVoskBase* script = builtin::ScriptOwner(m))
    DeleteScriptObject(ArgInt(a[0]), script->CreatedEffectIds(), DeletableShots::kAny);
  return r;
}

}  // namespace

const BuiltinRows& StageObjectCreationRows() {
  static const BuiltinRows rows = {{"Obj_Create", StageObjCreate, 1}, {"Obj_Delete", StageObjDelete, 1}};
  return rows;
}

}  // namespace stg
