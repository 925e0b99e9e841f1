#pragma once
// Obj_Create and Obj_Delete of the stage table (the enemy table's are among its own rows). The stage
// script's bullets and lasers carry no enemy's id as their owner. Effect objects join the script's
// list of created effects and end with it. Obj_Delete removes any shot. Without a calling script
// nothing is made (-1).
#include "stg/builtin/builtin_tables.h"

namespace stg {

const BuiltinRows& StageObjectCreationRows();

}  // namespace stg
