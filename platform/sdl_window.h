#pragma once
// The SDL window behind a window handle, for the platform's own drawing layer (and tests that play
// the user's part through SDL events). Nothing above platform/ includes it.
#include <SDL2/SDL.h>

#include "platform/window.h"

namespace platform {

SDL_Window* GetSdlWindow(HWND window);  // null for a dead handle or a window without a display

}  // namespace platform
