#pragma once
// The debug window's rows, in all six tables: CreateDebugWindow opens (or shows again) the stage
// scene's debug window, OutputDebugString sets one of its information rows, AddArchiveFile registers
// a pack archive for the rest of the play. Each needs the stage scene and does nothing without it;
// none fails for any value.
#include <cstddef>

#include "stg/builtin/builtin_tables.h"

namespace stg {

// The most archives the scripts of one play may register with AddArchiveFile (the built-in archive,
// the main script's and the player's aside). A script package ships as one archive, or a handful;
// past the limit a registration fails as a refused one does, with its "error" box.
inline constexpr size_t kMaxScriptArchives = 16;

const SharedRows& DebugRows();

}  // namespace stg
