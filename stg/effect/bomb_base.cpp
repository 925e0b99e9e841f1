#include "stg/effect/bomb_base.h"

#include "stg/effect/effect_manager.h"

CSTGBombBase::~CSTGBombBase() {
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->DeleteById(CSTGTaskEffect::kPlayerCutInId);
}
