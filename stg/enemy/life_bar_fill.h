#pragma once
// How far a boss's life bar stands drawn in right after its script sets its life. A single boss and
// the first step of a plural group start the bar empty (it grows in over the next second); a later
// step of a group goes on with the bar of its group, full. Without a stage scene (null) there are no
// steps, as with an empty list: the bar stands full.
#include "stg/stage/script_path_list.h"

namespace stg {

float LifeBarFillAfterSetLife(const ScriptPathList* steps);
// The same for the running stage scene's plural path list.
float LifeBarFillAfterSetLife();

}  // namespace stg
