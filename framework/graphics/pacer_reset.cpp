/*
 * Resets whichever of the two pacers exist; one that has not been constructed is skipped.
 */
#include "framework/graphics/pacer_reset.h"

#include "framework/graphics/auto_fps_controller.h"
#include "framework/graphics/fps_controller.h"

void ResetPacers() {
  if (CFpsController* fixed = GetFpsController()) fixed->ResetTiming();
  if (CAutoFpsController* variable = GetAutoFpsController()) variable->ResetTiming();
}
