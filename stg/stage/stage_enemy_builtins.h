#pragma once
// The stage table's rows that make enemies: from a `script_enemy` block of the stage file
// (CreateEnemyFromScript, answering the id), from a script file (CreateEnemyFromFile), a file compiled
// into the cache without running (CompileEnemyFromFile), and the boss of a boss file or of the plural
// path list's current step (CreateEnemyBossFromFile, CreateEnemyBossFromSingleScriptFile). Every one
// needs the enemy manager; without it nothing is made.
#include "stg/builtin/builtin_tables.h"

namespace stg {

const BuiltinRows& StageEnemyRows();

}  // namespace stg
