/*
 * Records the current window and context before switching to the given pair, and at destruction
 * switches back only if either differs from what is current by then.
 */
#include "platform/gl/scoped_context.h"

namespace platform {

ScopedContext::ScopedContext(SDL_Window* window, SDL_GLContext context)
    : previousWindow_(SDL_GL_GetCurrentWindow()), previousContext_(SDL_GL_GetCurrentContext()) {
  if (context && (context != previousContext_ || window != previousWindow_)) {
    current_ = SDL_GL_MakeCurrent(window, context) == 0;
  }
}

ScopedContext::~ScopedContext() {
  if (SDL_GL_GetCurrentContext() != previousContext_ || SDL_GL_GetCurrentWindow() != previousWindow_) {
    SDL_GL_MakeCurrent(previousWindow_, previousContext_);
  }
}

}  // namespace platform
