#pragma once
// Obj_Create and Obj_Delete of the enemy table. The enemy's bullets and straight lasers carry its id as
// their owner; curving lasers never do. Effect objects join the enemy's list of created effects and
// end with it. Obj_Delete removes only the script shot classes (and their derived classes). Without a
// calling enemy nothing is made (-1).
#include "stg/builtin/builtin_tables.h"

namespace stg {

const BuiltinRows& EnemyObjectCreationRows();

}  // namespace stg
