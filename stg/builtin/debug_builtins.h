#pragma once
// The debug window's rows, in all six tables: CreateDebugWindow opens (or shows again) the stage
// scene's debug window, OutputDebugString sets one of its information rows, AddArchiveFile registers
// a pack archive for the rest of the play. Each needs the stage scene and does nothing without it;
// none fails for any value.
#include "stg/builtin/builtin_tables.h"

namespace stg {

const SharedRows& DebugRows();

}  // namespace stg
