/*
 * Keeps one unowned pointer to the installed services, which both getters read, so installing null
 * makes both answer null.
 */
#include "stg/stage/system_services.h"

namespace stg {

namespace {
SystemServices* g_services = nullptr;
}  // namespace

void InstallSystemServices(SystemServices* services) { g_services = services; }
SystemServices* GetSystemServices() { return g_services; }
CTaskManager* GetGameTaskManager() { return g_services != nullptr ? &g_services->GetTaskManager() : nullptr; }

}  // namespace stg
