#include "stg/builtin/shot_direction_builtins.h"

#include "stg/builtin/builtin_values.h"
#include "stg/shot/task_shot.h"

namespace stg {

namespace {

// The value truncated, as given; nothing without the shot manager.
script::script_value* SetShotDirectionType(script::script_value* r, script::script_machine*, int,
                                           script::script_value* a) {
  if (CSTGTaskShot* shots = GetShotManager()) shots->directionType = builtin::ArgInt(a[0]);
  return r;
}

}  // namespace

const SharedRows& ShotDirectionRows() {
  static const SharedRows rows = {
      {{"SetShotDirectionType", SetShotDirectionType, 1}, kEnemyTable | kShotTable},
  };
  return rows;
}

}  // namespace stg
