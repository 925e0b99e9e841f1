/*
 * Keeps one process-wide pointer to the installed services and falls back to a framework object
 * built on first use.
 */
#include "script/firstgen/game_services.h"

#include "script/firstgen/framework_game_services.h"

namespace {
FirstGenGameServices* g_services = nullptr;
}  // namespace

FirstGenGameServices* GetFirstGenGameServices() {
  static FrameworkGameServices framework;
  return g_services ? g_services : &framework;
}
void SetFirstGenGameServices(FirstGenGameServices* services) { g_services = services; }
