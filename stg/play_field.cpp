/*
 * Copies the field out of the scene, or returns PlayField's member defaults.
 */
#include "stg/play_field.h"

#include "stg/stage/stg_system.h"

namespace stg {

PlayField GetPlayField() {
  const CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr) return {};
  return scene->playField_;
}

}  // namespace stg
