#pragma once
// The language's own 28 builtin rows: constants, rounding, and the implementations of every operator.
#include "script/script_engine.h"

namespace script {

const builtin_row* language_rows();
int language_row_count();
// Which inline operation the machine may use for this native function (fast_none for any other).
fast_operation fast_operation_of(native_function function);

// Run-time error texts shared with the machine.
extern const char* const kDepthLimitMessage;
extern const char* const kWalkLimitMessage;

}  // namespace script
