#pragma once
// The player table's own rows: Obj_Create and Obj_Delete (the player's side), DrawGraphic and
// SetGraphicRect on the player's own rectangle (the rest of the drawing state is the shared rows'),
// the player's position, speeds, body and graze circles, rebirth frames, bombs, shot data and shots,
// the life icon, the cut-in, UseSpellCard and CallSpellCard, the collect line, the automatic effect
// and the state queries. Each acts on the player script that owns the calling machine; without it,
// or without the manager a row needs, it does nothing (the creators answer -1).
#include "stg/builtin/builtin_tables.h"

namespace stg {

const BuiltinRows& PlayerScriptRows();

}  // namespace stg
