#include "stg/play_field.h"

#include "stg/stage/stg_system.h"

namespace stg {

PlayField GetPlayField() {
  const CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr) return {};
  return {scene->fieldLeft, scene->fieldTop, scene->fieldWidth, scene->fieldHeight};
}

}  // namespace stg
