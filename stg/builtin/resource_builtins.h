#pragma once
// The rows that load, play and free a script's images, music and sound effects, and make its render
// targets. Each works through the stage scene, which records what a load created (released at a retry
// and at the stage's end) and logs to the debug window; without the scene, or without the texture or
// sound manager, a row does nothing. A path is the script's text as given; a path leaving the program
// directory is treated as a missing file. None raises a script error: a failed load is a log line.
#include "stg/builtin/builtin_tables.h"

namespace stg {

const SharedRows& ResourceRows();

}  // namespace stg
