#include "stg/hit/hit_registry_task.h"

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

}  // namespace stg
