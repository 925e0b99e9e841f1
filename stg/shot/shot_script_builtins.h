#pragma once
// The shot table's own rows: what a `script_shot` block does to its own shot (position and movement
// programs, the graphic and laser mode, this frame's collision, its drawing, its end, bomb
// resistance, its argument and delay), the shot scripts and objects it creates, and its object
// deletion. They act on the CSTGShotScriptVosk that owns the calling machine. The shots and programs
// it fires, its motion and drawing state come from the rows it shares with the enemy table.
#include "stg/builtin/builtin_tables.h"

namespace stg {

const BuiltinRows& ShotScriptRows();

}  // namespace stg
