#pragma once
// The enemy-table natives that create enemies from the calling enemy's script:
// CreateEnemyFromScript (a named `script_enemy` block of the caller's file; answers the new id) and
// CreateEnemyFromFile (a script file under the program directory; answers nothing). The new enemy
// joins the caller's family. Neither answers anything when the manager refuses the enemy.
#include <vector>

#include "script/script_engine.h"

class CSTGEnemyScriptVosk;

namespace script {
class script_machine;
}

namespace stg {

// The script enemy that owns the calling machine; null without an owner, and for an owner of another
// class, which also raises a run-time error.
CSTGEnemyScriptVosk* ScriptEnemyOfMachine(script::script_machine* machine);

const std::vector<script::builtin_row>& EnemyScriptRows();

}  // namespace stg
