#pragma once
// The queries every script kind asks of the running stage: the boss and the other enemies, the
// player, the stage scene's counters, the fixed-id effects, the play field and the frame timing. Each
// has a defined answer when the boss, the enemies, the player, a manager or the stage scene is absent.
#include "stg/builtin/builtin_tables.h"

namespace stg {

const SharedRows& QueryRows();

}  // namespace stg
