#include "stg/enemy/enemy_script_table.h"

#include "script/language_builtins.h"
#include "script/script_constants.h"
#include "stg/enemy/enemy_movement_builtins.h"
#include "stg/enemy/enemy_script_builtins.h"
#include "stg/enemy/spell_card_builtins.h"

namespace stg {

namespace {

const std::vector<script::builtin_row>* g_testTable = nullptr;

std::vector<script::builtin_row> Assemble() {
  std::vector<script::builtin_row> rows(script::language_rows(),
                                        script::language_rows() + script::language_row_count());
  for (const auto* group : {&EnemyMovementRows(), &EnemyScriptRows(), &SpellCardRows()})
    rows.insert(rows.end(), group->begin(), group->end());
  std::vector<script::builtin_row> constants = script::constant_rows(script::script_kind::enemy);
  rows.insert(rows.end(), constants.begin(), constants.end());
  return rows;
}

}  // namespace

const std::vector<script::builtin_row>& EnemyScriptTable() {
  if (g_testTable != nullptr) return *g_testTable;
  static const std::vector<script::builtin_row> table = Assemble();
  return table;
}

void SetEnemyScriptTableForTesting(const std::vector<script::builtin_row>* rows) { g_testTable = rows; }

}  // namespace stg
