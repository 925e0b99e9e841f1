/*
 * Chooses between an empty and a full bar from the scene's script path list, which the overload
 * without arguments fetches.
 */
#include "stg/enemy/life_bar_fill.h"

#include "framework/math/int_truncate.h"
#include "stg/stage/stg_system.h"

namespace stg {

float LifeBarFillAfterSetLife(const ScriptPathList* steps) {
  static const ScriptPathList kNoSteps;
  if (steps == nullptr) steps = &kNoSteps;
  // A ratio of 1.9 truncates to 1 and counts as fresh; 0.5 truncates to 0 and needs the single
  // record.
  const bool fresh = TruncateToInt32(steps->GetRemainingRatio()) == 1 || steps->GetRecords().size() == 1;
  return fresh ? 0.0f : 1.0f;
}

float LifeBarFillAfterSetLife() {
  CSTGSystem* scene = GetSTGSystem();
  return LifeBarFillAfterSetLife(scene != nullptr ? &scene->GetScriptPathList() : nullptr);
}

}  // namespace stg
