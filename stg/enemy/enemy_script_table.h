#pragma once
// The builtin table every second-generation enemy script is compiled against: the enemy kind's table
// of the builtin assembly (its own rows, the shared groups, the constants).
#include <vector>

#include "script/script_engine.h"

namespace stg {

const std::vector<script::builtin_row>& EnemyScriptTable();
// Tests and fuzzing compile against a table of their own (null: the program's table again).
void SetEnemyScriptTableForTesting(const std::vector<script::builtin_row>* rows);

}  // namespace stg
