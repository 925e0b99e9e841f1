/*
 * Assembles one flat vector of builtin rows for each of the six script kinds and hands it out by
 * reference. A table joins three sources in a fixed order: the owner groups in kGroups, the shared
 * families in kFamilies, then the kind's constants. The first two are filtered by a bit mask of
 * kinds, while the constants are asked for by kind. ScriptTable lets an installed test table take
 * the place of the assembled one; BuiltinTable ignores such a replacement.
 */
#include "stg/builtin/builtin_tables.h"

#include "stg/bomb/spell_script_builtins.h"
#include "stg/builtin/debug_builtins.h"
#include "stg/builtin/common_data_builtins.h"
#include "stg/builtin/effect_object_builtins.h"
#include "stg/builtin/math_builtins.h"
#include "stg/builtin/object_builtins.h"
#include "stg/builtin/object_creation_builtins.h"
#include "stg/builtin/query_builtins.h"
#include "stg/builtin/resource_builtins.h"
#include "stg/builtin/script_object_builtins.h"
#include "stg/builtin/shot_direction_builtins.h"
#include "stg/builtin/state_builtins.h"
#include "stg/builtin/system_builtins.h"
#include "stg/enemy/enemy_table/enemy_movement_builtins.h"
#include "stg/enemy/enemy_table/enemy_object_creation_builtins.h"
#include "stg/enemy/enemy_table/enemy_own_builtins.h"
#include "stg/enemy/enemy_table/enemy_script_builtins.h"
#include "stg/enemy/enemy_table/spell_card_builtins.h"
#include "stg/event/event_builtins.h"
#include "stg/event/event_creator_rows.h"
#include "stg/player/player_script_builtins.h"
#include "stg/shot/enemy_shot_builtins.h"
#include "stg/stage/stage_control_builtins.h"
#include "stg/stage/stage_drawing_builtins.h"
#include "stg/stage/stage_enemy_builtins.h"
#include "stg/shot/shot_script_builtins.h"
#include "stg/shot/shot_script_creation.h"

namespace stg {

namespace {

using script::script_kind;

// Holds the group as a function pointer, so the constant list below builds no rows itself; a
// group's function runs when Assemble calls it.
struct Membership {
  BuiltinRowGroup rows;
  // One bit per table the group stands in: enemy, shot and stage are kinds 0, 2 and 4, so
  // ShotProgramRows carries 1 + 4 + 16 = 21.
  uint32_t kinds;
};

// The row groups of the tables' owners and the tables they stand in. A table's owner registers its own
// groups here, one line each; a row joins only once its native is built.
const Membership kGroups[] = {
    {&EnemyMovementRows, kEnemyTable},
    {&EnemyScriptRows, kEnemyTable},
    {&SpellCardRows, kEnemyTable},
    {&EnemyShotRows, kEnemyTable},
    {&EnemyOwnRows, kEnemyTable},
    {&SpellScriptRows, kSpellTable},
    {&EventRows, kEventTable},
    {&StageControlRows, kStageTable},
    {&StageEnemyRows, kStageTable},
    {&ShotProgramRows, kEnemyTable | kShotTable | kStageTable},
    {&ObjectMotionRows, kEnemyTable | kShotTable},
    {&DrawingStateRows, kEnemyTable | kPlayerTable | kShotTable | kStageTable},
    {&EnemyShotScriptRows, kEnemyTable},
    {&StageShotScriptRows, kStageTable},
    {&ShotScriptRows, kShotTable},
    {&StageDrawingRows, kStageTable},
    {&EnemyObjectCreationRows, kEnemyTable},
    {&StageObjectCreationRows, kStageTable},
    {&PlayerScriptRows, kPlayerTable},
};

// The shared families; each row names its tables.
const SharedRowFamily kFamilies[] = {
    &MathRows,
    &QueryRows,
    &StateRows,
    &SystemRows,
    &ResourceRows,
    &ShotDirectionRows,
    &EventCreatorRows,
    &ObjectRows,
    &EffectObjectRows,
    &DebugRows,
    &CommonDataRows,
};

constexpr int kKindCount = 6;
// A null entry means no replacement for that kind. The pointers are not owned, so an installed
// vector must stay alive until its entry is cleared or replaced.
const BuiltinRows* g_testTables[kKindCount] = {};

BuiltinRows Assemble(script_kind kind) {
  BuiltinRows table;
  // For the spell kind KindBit is 1 << 3 = 8, so a group with mask 21 is skipped while
  // SpellScriptRows joins. Nothing here removes duplicate names.
  for (const Membership& group : kGroups)
    if ((group.kinds & KindBit(kind)) != 0) table.insert(table.end(), group.rows().begin(), group.rows().end());
  for (SharedRowFamily family : kFamilies)
    for (const SharedRow& shared : family())
      if ((shared.kinds & KindBit(kind)) != 0) table.push_back(shared.row);
  const BuiltinRows constants = script::constant_rows(kind);
  table.insert(table.end(), constants.begin(), constants.end());
  return table;
}

}  // namespace

// The tables below are indexed by the kind's value, so they stand in the enum's order.
static_assert(static_cast<int>(script_kind::enemy) == 0 && static_cast<int>(script_kind::player) == 1 &&
                  static_cast<int>(script_kind::shot) == 2 && static_cast<int>(script_kind::spell) == 3 &&
                  static_cast<int>(script_kind::stage) == 4 && static_cast<int>(script_kind::dialogue) == 5 &&
                  kKindCount == 6,
              "the builtin tables are indexed by script_kind");

const BuiltinRows& BuiltinTable(script_kind kind) {
  // The first call, for whichever kind, assembles all six tables; a function-local static does
  // this once even when threads race. Rows added to a group afterwards would not be seen.
  static const BuiltinRows tables[] = {Assemble(script_kind::enemy), Assemble(script_kind::player),
                                       Assemble(script_kind::shot),  Assemble(script_kind::spell),
                                       Assemble(script_kind::stage), Assemble(script_kind::dialogue)};
  return tables[static_cast<int>(kind)];
}

const BuiltinRows& ScriptTable(script_kind kind) {
  // Read at each call, so a replacement counts from the next call on; a reference handed out
  // earlier still names the earlier table.
  const BuiltinRows* test = g_testTables[static_cast<int>(kind)];
  return test != nullptr ? *test : BuiltinTable(kind);
}

void SetScriptTableForTesting(script_kind kind, const BuiltinRows* rows) { g_testTables[static_cast<int>(kind)] = rows; }

}  // namespace stg
