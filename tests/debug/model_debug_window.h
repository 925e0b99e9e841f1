#pragma once
// A debug window of the game's services without a view: the model alone, for tests that must not
// open a second window.
#include <memory>
#include <utility>

#include "stg/debug/debug_window.h"

namespace debugtest {

inline std::unique_ptr<StageDebugWindow> ModelWindow() {
  CSTGDebugWindow::Services services = GameDebugWindowServices();
  services.withView = false;
  return std::make_unique<CSTGDebugWindow>(std::move(services));
}

}  // namespace debugtest
