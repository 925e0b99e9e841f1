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

const BuiltinRows& BuiltinTable(script::script_kind kind);

}  // namespace stg
