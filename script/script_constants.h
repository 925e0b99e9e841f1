#pragma once
// The script constants: builtin rows of no arguments returning a real. Which names a script sees
// depends on its kind; the values are the same everywhere.
#include <vector>

#include "script/script_engine.h"

namespace script {

enum class script_kind { enemy, player, shot, spell, stage, dialogue };

// Every constant row the kind's table holds, in table order.
std::vector<builtin_row> constant_rows(script_kind kind);

}  // namespace script
