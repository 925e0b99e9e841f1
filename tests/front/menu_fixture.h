#pragma once
// Menu tests: the suite's headless device with its texture manager and a text renderer in the front
// end's colours, and scripted arrow keys (virtual keys 0 left, 1 right, 2 up, 3 down) read through
// the real input object.
#include <gtest/gtest.h>

#include <set>
#include <memory>

#include "framework/graphics/text_renderer.h"
#include "framework/input/direct_input.h"
#include "stg/menu/menu_base.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/scripted_input.h"

namespace fronttest {

constexpr int32_t kArrowCodes[4] = {0xCB, 0xCD, 0xC8, 0xD0};

// A menu whose work counter the test sets (a menu added to a manager gets it from there).
struct TestMenu : CMenuBase {
  explicit TestMenu(int32_t working = 1) { workCounter_ = working; }
  void SetWorking(int32_t working) { workCounter_ = working; }
};

class MenuTest : public sorvane_test::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    auto backend = std::make_unique<testsupport::ScriptedInput>();
    keys_ = backend.get();
    input_ = std::make_unique<CDirectInput>(nullptr, std::move(backend));
    for (int32_t k = 0; k < 4; ++k) input_->AddVirtualKey(k, kArrowCodes[k], -1, -1);
    text_ = std::make_unique<CTextRenderer>(graphics_);
    text_->SetColor(1, 64, 64, 255, 255, 255, 255);
  }
  void TearDown() override {
    text_.reset();
    input_.reset();
  }
  // One input update with exactly these arrows down.
  void Frame(const std::set<int32_t>& down) {
    for (int32_t code : kArrowCodes) keys_->keys[code] = 0;
    for (int32_t k : down) keys_->keys[kArrowCodes[k]] = 0x80;
    input_->Update();
  }

  testsupport::ScriptedInput* keys_ = nullptr;
  std::unique_ptr<CDirectInput> input_;
  std::unique_ptr<CTextRenderer> text_;
};

}  // namespace fronttest
