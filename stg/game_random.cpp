/*
 * Forwards to the application's generator; without one the result is simply a.
 */
#include "stg/game_random.h"

#include "framework/app/game_app_base.h"

namespace stg {

double RandReal(double a, double b) {
  CGameAppBase* app = GetGameApp();
  return app != nullptr ? app->GetRandReal(a, b) : a;
}

}  // namespace stg
