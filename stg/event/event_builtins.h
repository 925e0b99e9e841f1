#pragma once
// The dialogue's own builtins (the event table's rows beside the shared ones): portraits, name
// plates, the step, the text boxes, the choice, the wait, the end and the stage clear. They act on
// the calling machine's dialogue; the ones that hand frames to a box, a choice or a wait suspend the
// script, which resumes in the same builtin once that is over.
#include "stg/builtin/builtin_tables.h"

namespace stg {

const BuiltinRows& EventRows();

}  // namespace stg
