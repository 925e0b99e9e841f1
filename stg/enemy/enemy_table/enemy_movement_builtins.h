#pragma once
// The enemy-table natives that place and move the calling enemy: SetX, SetY and the five movement
// programs SetMovePosition01, SetMovePosition02, SetMovePosition03, SetMovePositionHermite and
// SetMovePositionRandom01. Each acts on the enemy that owns the calling machine and returns no value;
// a machine without an owner changes nothing.
#include <vector>

#include "script/script_engine.h"

class CSTGEnemyBase;

namespace script {
class script_machine;
}

namespace stg {

// The enemy the natives of the enemy table act on: the calling machine's owner, which an enemy script
// sets to its CSTGScriptVoskBase part (an owner that is no enemy raises a run-time error).
CSTGEnemyBase* EnemyOfMachine(script::script_machine* machine);

const std::vector<script::builtin_row>& EnemyMovementRows();

}  // namespace stg
