#include "stg/hit/hit_registry_task.h"

#include "stg/shot/laser_trail.h"

namespace stg {

namespace {
HitRegistryTask* g_registry = nullptr;
}  // namespace

// A duplicate (refused and deleted by AddTask) neither replaces nor clears the one that lives.
HitRegistryTask::HitRegistryTask() {
  if (g_registry == nullptr) g_registry = this;
}
HitRegistryTask::~HitRegistryTask() {
  if (g_registry == this) g_registry = nullptr;
}
HitRegistryTask* GetHitRegistryTask() { return g_registry; }

void HitRegistryTask::AddShotLineChain(const LaserTrail& trail, size_t newest, size_t count, float width,
                                       int32_t side, double damage, int32_t penetrating, CSTGShotBase* bullet) {
  for (size_t j = 0; j < count; ++j) {
    const LaserTrailPoint& a = trail[newest - j];
    const LaserTrailPoint& b = trail[newest - j - 1];
    AddShotLine(a.x, a.y, b.x, b.y, width, side, damage, penetrating, bullet);
  }
}

}  // namespace stg
