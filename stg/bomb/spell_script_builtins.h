#pragma once
// The spell table's own rows: Obj_Create and Obj_Delete (spell side, the spell's list of created
// effects), SetSpeed (the player's two speeds), End, SetIntersectionCircle (a damage circle for this
// frame), GetArgument and CutIn. Each acts on the spell that owns the calling machine; without it, or
// without the player or manager a row needs, it does nothing (Obj_Create answers -1).
#include "stg/builtin/builtin_tables.h"

namespace stg {

const BuiltinRows& SpellScriptRows();

}  // namespace stg
