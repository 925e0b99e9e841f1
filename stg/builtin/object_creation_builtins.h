#pragma once
// Obj_Create and Obj_Delete of the enemy and stage tables. The enemy's bullets and straight lasers
// carry its id as their owner, the stage script's carry no enemy's; curving lasers never do. Effect
// objects join the calling script's list of created effects and end with it. The enemy's Obj_Delete
// removes only the script shot classes (and their derived classes), the stage script's any shot.
// Without a calling script nothing is made (-1).
#include "stg/builtin/builtin_tables.h"

namespace stg {

const BuiltinRows& EnemyObjectCreationRows();
const BuiltinRows& StageObjectCreationRows();

}  // namespace stg
