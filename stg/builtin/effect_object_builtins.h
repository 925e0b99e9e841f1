#pragma once
// The rows of script meshes and spell objects: ObjEffect_ (texture, blend mode, primitive type,
// scale, angles, layer, the vertex array vertex by vertex), ObjSpell_ (this frame's damage circles
// and lines) and Collision_Obj_Obj (bullets and straight lasers tested against each other). Each
// ObjEffect_ and ObjSpell_ row answers whether it found its object and acted on it.
#include <cstdint>

#include "stg/builtin/builtin_tables.h"

namespace stg {

// ObjEffect_ in the five game tables but the event table, ObjSpell_ in the spell table,
// Collision_Obj_Obj in the spell, enemy and player tables.
const SharedRows& EffectObjectRows();

// Whether the first object touches the second: bullet with bullet as circles, laser with laser as
// rectangles, bullet with a fully grown laser; only the first object's collides-with-objects flag
// counts. False for every other pair and for an id that names nothing.
bool CollideObjects(int32_t first, int32_t second);

}  // namespace stg
