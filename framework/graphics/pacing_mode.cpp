/*
 * Reads the setting on each call; without an application object the answer is false.
 */
#include "framework/graphics/pacing_mode.h"

#include "framework/app/game_app_base.h"

bool IsVariablePacing() {
  CGameAppBase* app = GetGameApp();
  return app != nullptr && app->GetDeviceSettings().frameSkip < 0;
}
