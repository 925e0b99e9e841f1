#pragma once
// A headless graphics object (hidden window, its own GL context) for tests and benchmarks, or null
// where no device can be made.
#include <memory>

#include "framework/graphics/direct_graphics.h"

namespace testsupport {

inline std::unique_ptr<CDirectGraphics> MakeHeadlessGraphics(int width = 640, int height = 480) {
  auto graphics = std::make_unique<CDirectGraphics>();
  if (!graphics->InitHeadless(width, height)) graphics.reset();
  return graphics;
}

}  // namespace testsupport
