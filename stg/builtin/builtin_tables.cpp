#include "stg/builtin/builtin_tables.h"

#include "stg/enemy/enemy_movement_builtins.h"
#include "stg/enemy/enemy_script_builtins.h"
#include "stg/enemy/spell_card_builtins.h"

namespace stg {

namespace {

using script::script_kind;

constexpr uint32_t kEnemy = KindBit(script_kind::enemy);

struct Membership {
  BuiltinRowGroup rows;
  uint32_t kinds;
};

// Every row group and the tables it stands in. A table's owner registers its own groups here, one line
// each; a row joins only once its native is built.
const Membership kGroups[] = {
    // The enemy table's own rows.
    {&EnemyMovementRows, kEnemy},
    {&EnemyScriptRows, kEnemy},
    {&SpellCardRows, kEnemy},
};

BuiltinRows Assemble(script_kind kind) {
  BuiltinRows table;
  for (const Membership& group : kGroups)
    if ((group.kinds & KindBit(kind)) != 0) table.insert(table.end(), group.rows().begin(), group.rows().end());
  const BuiltinRows constants = script::constant_rows(kind);
  table.insert(table.end(), constants.begin(), constants.end());
  return table;
}

}  // namespace

const BuiltinRows& BuiltinTable(script_kind kind) {
  static const BuiltinRows tables[] = {Assemble(script_kind::enemy), Assemble(script_kind::player),
                                       Assemble(script_kind::shot),  Assemble(script_kind::spell),
                                       Assemble(script_kind::stage), Assemble(script_kind::dialogue)};
  return tables[static_cast<int>(kind)];
}

}  // namespace stg
