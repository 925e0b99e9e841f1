/*
 * Decides whether a walk goes on, reading only the shared flag and the installed services, never
 * the manager itself.
 */
#include "stg/walk_guard.h"

#include "stg/stage/system_services.h"

namespace stg {

bool IsReturnToMenuPending() {
  const SystemServices* services = GetSystemServices();
  return services != nullptr && services->IsReturnToMenuPending();
}

bool WalkGuard::MayContinue() const { return *alive_ && !IsReturnToMenuPending(); }

}  // namespace stg
