#pragma once
// The builtins that change the running game outside the calling object: the stage scene's counters
// and switches (added in 64 bits, then clamped), the player's lives, bombs, position, invincibility
// and prohibitions, slow-down, the border, all enemies, the enemy shots and the shot defaults.
#include <cstdint>

#include "stg/builtin/builtin_tables.h"

namespace stg {

const SharedRows& StateRows();

// The enemy-shot selectors ALL (256) and SHOT (257) of the ToItem rows, shared with the enemy table's
// bodies: true when the selector was one of them (and the shots were turned), false for any other.
bool EnemyShotsToItemsBySelector(int32_t selector);
bool EnemyShotsToItemsInCircleBySelector(int32_t selector, float x, float y, float r);

}  // namespace stg
