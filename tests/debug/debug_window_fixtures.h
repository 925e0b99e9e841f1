#pragma once
// What the debug window's tests share: a window of the game's services without a view (the model
// alone, for tests that must not open a second window), and the play's window.
#include <memory>
#include <utility>

#include "stg/debug/debug_window.h"
#include "stg/stage/stg_system.h"

namespace debugtest {

inline std::unique_ptr<StageDebugWindow> ModelWindow() {
  CSTGDebugWindow::Services services = GameDebugWindowServices();
  services.withView = false;
  return std::make_unique<CSTGDebugWindow>(std::move(services));
}

// The window of the running play, or null.
inline CSTGDebugWindow* SceneDebugWindow() {
  CSTGSystem* scene = GetSTGSystem();
  return scene != nullptr ? dynamic_cast<CSTGDebugWindow*>(scene->GetDebugWindow()) : nullptr;
}

}  // namespace debugtest
