#pragma once
// The builtin table of every script kind: the rows its owners register, the shared row groups the
// kind holds and its constants. The language's own rows are not repeated: the compiler adds them.
// Each table is assembled once, at its first use, and kept for the program's life (rows point at
// their names); hand it to script_engine with its size.
#include <cstdint>
#include <vector>

#include "script/script_constants.h"
#include "script/script_engine.h"

namespace stg {

using BuiltinRows = std::vector<script::builtin_row>;
using BuiltinRowGroup = const BuiltinRows& (*)();

// A set of script kinds, one bit each.
constexpr uint32_t KindBit(script::script_kind kind) { return 1u << static_cast<uint32_t>(kind); }
constexpr uint32_t kSpellTable = KindBit(script::script_kind::spell);
constexpr uint32_t kEnemyTable = KindBit(script::script_kind::enemy);
constexpr uint32_t kEventTable = KindBit(script::script_kind::dialogue);
constexpr uint32_t kPlayerTable = KindBit(script::script_kind::player);
constexpr uint32_t kShotTable = KindBit(script::script_kind::shot);
constexpr uint32_t kStageTable = KindBit(script::script_kind::stage);
// Every game table but the event table.
constexpr uint32_t kFiveTables = kSpellTable | kEnemyTable | kPlayerTable | kShotTable | kStageTable;
constexpr uint32_t kAllTables = kFiveTables | kEventTable;

// A shared row and the tables it stands in. A family of them is one function answering a static list.
struct SharedRow {
  script::builtin_row row;
  uint32_t kinds;
};
using SharedRows = std::vector<SharedRow>;
using SharedRowFamily = const SharedRows& (*)();

const BuiltinRows& BuiltinTable(script::script_kind kind);
// The table scripts of the kind are compiled against: BuiltinTable(kind), unless a test or fuzz
// target installed a table of its own for the kind (null: the program's table again).
const BuiltinRows& ScriptTable(script::script_kind kind);
void SetScriptTableForTesting(script::script_kind kind, const BuiltinRows* rows);

}  // namespace stg
