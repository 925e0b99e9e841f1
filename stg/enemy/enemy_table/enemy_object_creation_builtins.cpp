/*
 * Lets an enemy script create and delete objects by number. Both natives find the owning enemy and
 * pass its list of created effect ids to the shared object functions, so creation and deletion
 * work on the same list.
 */
#include "stg/enemy/enemy_table/enemy_object_creation_builtins.h"

#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_values.h"
#include "stg/builtin/script_objects.h"
#include "stg/enemy/enemy_script.h"
#include "stg/shot/shot_base.h"

namespace stg {

namespace {

using builtin::ArgInt;
using builtin::ReturnReal;
using script::script_machine;
using script::script_value;

script_value* EnemyObjCreate(script_value* r, script_machine* m, int, script_value* a) {
  CSTGEnemyScriptVosk* enemy = builtin::OwnerAs<CSTGEnemyScriptVosk>(m);
  // Without an owner the script gets -1 instead of an object number.
  if (enemy == nullptr) return ReturnReal(r, m, -1);
  // The shot is marked as the enemy side's and tied to this enemy's id.
  const ObjectCreationRule rule{CSTGShotBase::kSideEnemy, enemy->GetId(), CSTGShotBase::kNoOwner};
  return ReturnReal(r, m, CreateScriptObject(ArgInt(a[0]), rule, enemy->CreatedEffectIds()));
}
script_value* EnemyObjDelete(script_value* r, script_machine* m, int, script_value* a) {
  if (CSTGEnemyScriptVosk* enemy = builtin::OwnerAs<CSTGEnemyScriptVosk>(m))
    DeleteScriptObject(ArgInt(a[0]), enemy->CreatedEffectIds(), DeletableShots::kObjectsOnly);
  return r;
}

}  // namespace

const BuiltinRows& EnemyObjectCreationRows() {
  static const BuiltinRows rows = {{"Obj_Create", EnemyObjCreate, 1}, {"Obj_Delete", EnemyObjDelete, 1}};
  return rows;
}

}  // namespace stg
