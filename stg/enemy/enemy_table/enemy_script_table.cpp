/*
 * Both functions forward to the shared builtin assembly with the enemy kind, so no table is kept
 * here.
 */
#include "stg/enemy/enemy_table/enemy_script_table.h"

#include "stg/builtin/builtin_tables.h"

namespace stg {

const std::vector<script::builtin_row>& EnemyScriptTable() { return ScriptTable(script::script_kind::enemy); }

void SetEnemyScriptTableForTesting(const std::vector<script::builtin_row>* rows) {
  SetScriptTableForTesting(script::script_kind::enemy, rows);
}

}  // namespace stg
