#pragma once
// Makes a GL context current for a while and puts back the window and context that were current,
// whatever happened meanwhile (a context made in between becomes current by itself). Releasing a
// resource of one device never touches another device's objects, and a tool window's drawing leaves
// the game's context current. A null context switches nothing and only restores.
#include <SDL2/SDL.h>

namespace platform {

class ScopedContext {
 public:
  ScopedContext(SDL_Window* window, SDL_GLContext context);
  ~ScopedContext();
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;

  // False when the context could not be made current.
  bool IsCurrent() const { return current_; }

 private:
  SDL_Window* previousWindow_;
  SDL_GLContext previousContext_;
  bool current_ = true;
};

}  // namespace platform
