#include "stg/shot/laser_segment.h"

#include "stg/hit/hit_registry_task.h"
#include "stg/shot/laser_trail.h"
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

void RegisterTrailSegments(CSTGShotBase* laser, const LaserTrail& trail, int32_t side, float width) {
  const size_t n = trail.Size();
  // Step i joins points n-1-i and n-2-i (from the newest), from i = n/8 to 7n/8 + 1.
  for (size_t i = n / 8; i + 1 < n && i <= 7 * n / 8 + 1; ++i) {
    const LaserTrailPoint& a = trail[n - 1 - i];
    const LaserTrailPoint& b = trail[n - 2 - i];
    RegisterLaserSegment(laser, side, a.x, a.y, b.x, b.y, width);
  }
}

}  // namespace stg
