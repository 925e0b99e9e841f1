#include "stg/shot/laser_segment.h"

#include "stg/hit/hit_registry_task.h"
#include "stg/shot/shot_base.h"

namespace stg {

void RegisterLaserSegment(CSTGShotBase* laser, int32_t side, float x1, float y1, float x2, float y2, float width) {
  HitRegistryTask* registry = GetHitRegistryTask();
  if (registry == nullptr) return;
  const float half = width * 0.5f;
  switch (side) {
    case CSTGShotBase::kSideEnemy:
      registry->AddShotLine(x1, y1, x2, y2, half, side, 1.0, 0, laser);
      break;
    case CSTGShotBase::kSidePlayer:
      registry->AddShotLine(x1, y1, x2, y2, half, side, laser->damage, 1, laser);
      break;
    case CSTGShotBase::kSideSpell:
      registry->AddDamageLine(x1, y1, x2, y2, half, side, laser->damage, 1, laser->id, DamageOwnerKind::kShot);
      break;
    default:
      break;  // another side registers nothing
  }
}

}  // namespace stg
