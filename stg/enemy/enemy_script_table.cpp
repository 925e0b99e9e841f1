/*
 * Chooses the table enemy scripts are compiled against: one set by a test if present, otherwise
 * the enemy kind's own.
 */
#include "stg/enemy/enemy_script_table.h"

#include "stg/builtin/builtin_tables.h"

namespace stg {

namespace {

const std::vector<script::builtin_row>* g_testTable = nullptr;

}  // namespace

const std::vector<script::builtin_row>& EnemyScriptTable() {
  if (g_testTable != nullptr) return *g_testTable;
  return BuiltinTable(script::script_kind::enemy);
}

// Keeps only the pointer, so the rows must outlive their use.
void SetEnemyScriptTableForTesting(const std::vector<script::builtin_row>* rows) { g_testTable = rows; }

}  // namespace stg
