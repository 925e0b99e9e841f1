/*
 * Loads the driver on the first call and hands back that result.
 */
#include "platform/gl/gl_driver.h"

#include <SDL2/SDL.h>

namespace platform {

bool KeepGlDriverLoaded() {
  static const bool loaded = SDL_GL_LoadLibrary(nullptr) == 0;
  return loaded;
}

}  // namespace platform
