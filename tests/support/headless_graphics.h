#pragma once
// A headless graphics object (hidden window, its own GL context) for tests and benchmarks, or null
// where no device can be made.
#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/direct_graphics.h"

namespace testsupport {

inline std::unique_ptr<CDirectGraphics> MakeHeadlessGraphics(int width = 640, int height = 480) {
  auto graphics = std::make_unique<CDirectGraphics>();
  if (!graphics->InitHeadless(width, height)) graphics.reset();
  return graphics;
}

// A suite whose tests share one headless graphics object, made before its first test and deleted
// after its last; graphics_ is null where no device can be made.
class HeadlessGraphicsSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { graphics_ = MakeHeadlessGraphics().release(); }
  static void TearDownTestSuite() {
    delete graphics_;
    graphics_ = nullptr;
  }
  static inline CDirectGraphics* graphics_ = nullptr;
};

}  // namespace testsupport
