#pragma once
// The one way every table's CreateShotFromScript makes a shot script: the named `script_shot` block
// of the caller's file (found in the compiled-script cache under the caller's registered path) is
// constructed into a CSTGShotScriptVosk on the caller's file and handed to the shot manager on the
// enemy side under the caller's owner id. The rows of the enemy and stage tables live here; the shot
// table's is among the shot script's own rows.
//
// Nothing is made, and no value answered, without the shot manager, while it clears its shots (a
// "Finalize" that spawns a successor would never let the clear end), or while the script objects'
// nesting limit is reached (a block whose top level or "Initialize" makes itself would otherwise nest
// without end).
#include <cstdint>
#include <vector>

#include "script/script_engine.h"
#include "script/script_value.h"

class CSTGScriptVoskBase;

namespace script {
class script_machine;
}

namespace stg {

// The arguments (name, x, y, speed, angle, delay, argument) as the row has them. A name the file does
// not define, or a block that is no shot block, sets the caller's error flag and raises the machine's
// error. The new shot's id, or `result` left empty.
script::script_value* CreateShotFromScript(script::script_value* result, script::script_machine* machine,
                                           CSTGScriptVoskBase& caller, int32_t ownerId,
                                           const script::script_value* argv);

// CreateShotFromScript of the enemy table (owner: the calling enemy) and of the stage table (owner:
// 0x10000, no enemy).
const std::vector<script::builtin_row>& EnemyShotScriptRows();
const std::vector<script::builtin_row>& StageShotScriptRows();

}  // namespace stg
