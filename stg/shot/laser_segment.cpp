#include "stg/shot/laser_segment.h"

#include <algorithm>

#include "stg/hit/hit_registry_task.h"
#include "stg/shot/laser_trail.h"
#include "stg/shot/shot_base.h"

namespace stg {

namespace {

bool IsBulletSide(int32_t side) { return side == CSTGShotBase::kSideEnemy || side == CSTGShotBase::kSidePlayer; }

// A bullet segment's damage and penetration by its side: an enemy laser's 1.0, not penetrating; a player
// laser's own damage, penetrating.
struct BulletLine {
  double damage;
  int32_t penetrating;
};
BulletLine BulletLineOf(const CSTGShotBase* laser, int32_t side) {
  return side == CSTGShotBase::kSideEnemy ? BulletLine{1.0, 0} : BulletLine{laser->damage, 1};
}

}  // namespace

void RegisterLaserSegment(CSTGShotBase* laser, int32_t side, float x1, float y1, float x2, float y2, float width) {
  HitRegistryTask* registry = GetHitRegistryTask();
  if (registry == nullptr) return;
  const float half = width * 0.5f;
  if (IsBulletSide(side)) {
    const BulletLine line = BulletLineOf(laser, side);
    registry->AddShotLine(x1, y1, x2, y2, half, side, line.damage, line.penetrating, laser);
  } else if (side == CSTGShotBase::kSideSpell) {
    registry->AddDamageLine(x1, y1, x2, y2, half, side, laser->damage, 1, laser->id, DamageOwnerKind::kShot);
  }
  // another side registers nothing
}

void RegisterTrailSegments(CSTGShotBase* laser, const LaserTrail& trail, int32_t side, float width) {
  const size_t n = trail.Size();
  // Step i joins points n-1-i and n-2-i (from the newest), from i = n/8 to 7n/8 + 1.
  const size_t first = n / 8;
  if (n < 2 || first > n - 2) return;
  const size_t last = std::min(n - 2, 7 * n / 8 + 1);
  if (IsBulletSide(side)) {
    // The bullet segments in one call, as RegisterLaserSegment would register them one by one.
    HitRegistryTask* registry = GetHitRegistryTask();
    if (registry == nullptr) return;
    const BulletLine line = BulletLineOf(laser, side);
    registry->AddShotLineChain(trail, n - 1 - first, last - first + 1, width * 0.5f, side, line.damage,
                               line.penetrating, laser);
    return;
  }
  for (size_t i = first; i <= last; ++i) {
    const LaserTrailPoint& a = trail[n - 1 - i];
    const LaserTrailPoint& b = trail[n - 2 - i];
    RegisterLaserSegment(laser, side, a.x, a.y, b.x, b.y, width);
  }
}

}  // namespace stg
