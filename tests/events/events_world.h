#pragma once
// A world for the dialogue tests: the suite's headless device with its texture manager, a text
// renderer in the standard gradient, the system sheet as a white image, and the keys a dialogue
// reads (arrows 0-3, shot 8, OK 5, skip 11) scripted through the real input object. Draws are
// recorded through the device's draw log.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/graphics/text_renderer.h"
#include "framework/input/direct_input.h"
#include "platform/gl/draw_log.h"
#include "stg/builtin_images.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/drawn_quads.h"
#include "tests/support/scripted_input.h"

namespace eventstest {

using platform::DrawRecord;

// Virtual key id → keyboard code: arrows, shot (Z), OK (Enter), skip (Left Ctrl).
struct KeyBinding {
  int32_t id;
  int32_t code;
};
inline constexpr KeyBinding kKeys[] = {{0, 0xCB}, {1, 0xCD}, {2, 0xC8}, {3, 0xD0},
                                       {8, 0x2C}, {5, 0x1C}, {11, 0x1D}};
inline constexpr int32_t kOk = 5;
inline constexpr int32_t kSkip = 11;
inline constexpr int32_t kShot = 8;
inline constexpr int32_t kUp = 2;
inline constexpr int32_t kDown = 3;

class EventsWorld : public sorvane_test::GraphicsTest {
 protected:

  void SetUp() override {
    GraphicsTest::SetUp();
    auto backend = std::make_unique<testsupport::ScriptedInput>();
    keys_ = backend.get();
    input_ = std::make_unique<CDirectInput>(nullptr, std::move(backend));
    for (const KeyBinding& k : kKeys) input_->AddVirtualKey(k.id, k.code, -1, -1);
    text_ = std::make_unique<CTextRenderer>(graphics_);
    text_->SetColor(1, 64, 64, 255, 255, 255, 255);
    standardBottom_ = GradientBottom();
    if (manager_->FindTexture(stg::kSystemImage) == nullptr)
      AddPixels(stg::kSystemImage, 256, 256, std::vector<uint32_t>(256 * 256, 0xFFFFFFFF));
  }
  void TearDown() override {
    device()->SetDrawRecording(false);
    device()->ClearDrawLog();
    text_.reset();
    input_.reset();
  }
  // One input update with exactly these virtual keys down.
  void Keys(const std::set<int32_t>& down) {
    for (const KeyBinding& k : kKeys) keys_->keys[k.code] = down.count(k.id) ? 0x80 : 0;
    input_->Update();
  }
  template <typename Draw>
  std::vector<DrawRecord> Record(Draw&& draw) {
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    draw();
    device()->SetDrawRecording(false);
    return device()->GetDrawLog();
  }
  // The texture a draw used, by its name in the texture manager ("" when none matches).
  static std::string TextureOf(const DrawRecord& d) {
    return testsupport::TextureNameOf(*manager_, d.texture);
  }
  struct Quad {
    float left, top, right, bottom;
    uint32_t colour;
  };
  static Quad QuadOf(const DrawRecord& d) {
    const std::vector<platform::ScreenVertex> v = d.ScreenVertices();
    EXPECT_EQ(v.size(), 4u);
    if (v.size() != 4u) return {};
    return {v[0].x + 0.5f, v[0].y + 0.5f, v[3].x + 0.5f, v[3].y + 0.5f, v[0].diffuse};
  }
  // The renderer's gradient bottom colour (RGB of the last row of a 16-row line).
  static uint32_t GradientBottom() { return GetTextRenderer()->GradientTexel(15, 16) & 0xFFFFFFu; }
  // The standard gradient's bottom, as the world set it up.
  uint32_t StandardBottom() const { return standardBottom_; }

  testsupport::ScriptedInput* keys_ = nullptr;
  std::unique_ptr<CDirectInput> input_;
  std::unique_ptr<CTextRenderer> text_;
  uint32_t standardBottom_ = 0;
};

}  // namespace eventstest
