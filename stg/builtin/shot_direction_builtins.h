#pragma once
// SetShotDirectionType, shared by the enemy and shot tables: how the shot manager reads the angles of
// the bullets created after it (towards the player 0, absolute 1, a timed program's previous angle 2).
#include "stg/builtin/builtin_tables.h"

namespace stg {

const SharedRows& ShotDirectionRows();

}  // namespace stg
