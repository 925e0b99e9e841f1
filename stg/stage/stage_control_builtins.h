#pragma once
// The stage table's rows that steer the stage itself: its end (Clear, ClearStage), whether it was
// cleared, the clear effect, the frame around the play field, the expert settings and the clearing of
// the compiled-script cache. They act for the stage script that owns the calling machine.
#include "stg/builtin/builtin_tables.h"

namespace stg {

const BuiltinRows& StageControlRows();

}  // namespace stg
