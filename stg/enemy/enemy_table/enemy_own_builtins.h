#pragma once
// The enemy table's own small rows: speed, angle and coordinates, the script's drawing state and
// DrawGraphic, the enemy's own queries (position, speed, life, hits, argument, vanishing, family),
// its collision circles for this frame, VanishEnemy, the effects it starts (concentrations,
// explosions, motion blur, time stop, cut-ins, captions, the zero-life effect), CreateItem and
// Expert. Each acts on the script enemy that owns the calling machine; without it, or without the
// manager or effect a row needs, the row does nothing and answers nothing.
#include "stg/builtin/builtin_tables.h"

namespace stg {

const BuiltinRows& EnemyOwnRows();

}  // namespace stg
