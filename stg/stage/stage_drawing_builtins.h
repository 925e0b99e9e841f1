#pragma once
// The stage table's drawing rows, used in the stage script's drawing routines: its graphic
// rectangle, DrawGraphic and DrawGraphic3D with the stage script's drawing state, and the 3-D view of
// the world drawing (camera focus and position, clip distances, depth test and writing, fog).
#include "stg/builtin/builtin_tables.h"

namespace stg {

const BuiltinRows& StageDrawingRows();

}  // namespace stg
