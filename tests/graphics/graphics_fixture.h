/*
 * Creates the graphics object and its texture manager once per suite, holds them in static
 * members, and puts the main drawing state back to a fixed baseline before each test. Any state
 * that SetUp does not reset, such as textures added to the manager, carries over to the next test
 * of the suite. The helpers add textures and read back single pixels through the same shared
 * objects, so they need a successful suite set-up.
 */
#pragma once
// One headless graphics object (640 x 480, hidden window) with its texture manager, shared by the
// tests of a suite, plus image fixtures written as files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "tests/graphics/device_fixture.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/headless_graphics.h"

namespace sorvane_test {

class GraphicsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    graphics_ = testsupport::MakeHeadlessGraphics().release();
    // manager_ stays null as well. SetUp then reports the failure, and deleting null pointers in
    // the tear-down does nothing.
    if (graphics_ == nullptr) return;
    manager_ = new CTextureManager(graphics_, 1);
  }
  static void TearDownTestSuite() {
    // The manager was built on the graphics object, so it goes first.
    delete manager_;
    delete graphics_;
    manager_ = nullptr;
    graphics_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(graphics_, nullptr) << "no headless device";
    graphics_->SetBack2Mode(0);
    graphics_->SetRenderTarget("DEFAULT");
    graphics_->SetViewport(0, 0, 640, 480);
    graphics_->SetBlendMode(0);
    graphics_->SetTextureFilter(5);
    device()->SetRenderState(platform::D3DRS_FOGENABLE, 0);
    device()->SetRenderState(platform::D3DRS_ZENABLE, 0);
    device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f);
  }

  static platform::GraphicsDevice* device() { return graphics_->GetDevice(); }
  static uint32_t Pixel(int x, int y) {
    std::vector<uint32_t> p;
    EXPECT_TRUE(device()->ReadPixels(nullptr, x, y, 1, 1, &p));
    // The failed read is already reported above; the fallback value only avoids indexing an empty
    // vector.
    return p.empty() ? 0xDEADBEEF : p[0];
  }
  // A texture of the given texels under a name, owned by the manager.
  static CTexture* AddPixels(const std::string& name, int w, int h, const std::vector<uint32_t>& argb) {
    auto entry = std::make_unique<CTexture>(graphics_);
    EXPECT_EQ(entry->CreateFromPixels(w, h, argb.data(), w, h), 1);
    EXPECT_EQ(manager_->AddTexture(name, entry), 1);
    return manager_->GetTexture(name);
  }

  static CDirectGraphics* graphics_;
  static CTextureManager* manager_;
};

// Inline lets several test sources include this header and still share one definition.
inline CDirectGraphics* GraphicsTest::graphics_ = nullptr;
inline CTextureManager* GraphicsTest::manager_ = nullptr;

}  // namespace sorvane_test
