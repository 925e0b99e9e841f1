// What a player script draws: its "DrawLoop" in the alpha blend mode, then with the automatic effect
// the slow marker (in the mode "DrawLoop" left, its alpha following the slow fade) and, while
// invincible, the additive halo; nothing in the states that hide the player or after an error,
// though the markers follow a "DrawLoop" in the frame it failed. Read from the device's draw log and
// from the pixels drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "script/script_services.h"
#include "stg/player/player_script.h"
#include "stg/stage/system_services.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/program_directory.h"
#include "tests/support/recording_services.h"

namespace scriptobjtest {
namespace {

using platform::D3DBLEND_INVSRCALPHA;
using platform::D3DBLEND_INVSRCCOLOR;
using platform::D3DBLEND_ONE;
using platform::D3DBLEND_SRCCOLOR;

class PlayerScriptRenderTest : public sorvane_test::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    dir_ = std::make_unique<testsupport::ProgramDirectory>();
    stg::InstallSystemServices(&services_);
    script::set_script_message_box([this](const std::string&, const std::string& text) { boxes_.push_back(text); });
    AddPixels("img\\System.png", 128, 512, std::vector<uint32_t>(128 * 512, 0xFFFFFFFF));
    AddPixels("img\\body.png", 32, 32, std::vector<uint32_t>(32 * 32, 0xFFFF0000));
  }
  void TearDown() override {
    player_.reset();
    device()->SetDrawRecording(false);
    manager_->DeleteTexture("img\\System.png");
    manager_->DeleteTexture("img\\body.png");
    script::set_script_message_box(nullptr);
    stg::InstallSystemServices(nullptr);
    dir_.reset();
  }
  void Make(const std::string& drawLoop) {
    dir_->dir().Write("player/p.txt", "script_player_main { @MainLoop { } @DrawLoop { " + drawLoop + " } }");
    player_ = std::make_unique<CSTGPlayerScriptVosk>(dir_->dir().internal() + "player\\p.txt");
    player_->x = 100;
    player_->y = 120;
  }
  struct Draw {
    uint32_t destBlend;
    uint32_t alpha;  // of the first vertex's colour
  };
  std::vector<Draw> Drawn() {
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    player_->Render();
    device()->SetDrawRecording(false);
    std::vector<Draw> draws;
    for (const platform::DrawRecord& d : device()->GetDrawLog()) {
      uint32_t colour = 0;
      if (d.vertices.size() >= 20) std::memcpy(&colour, d.vertices.data() + 16, sizeof colour);
      draws.push_back({d.destBlend, colour >> 24});
    }
    return draws;
  }
  static std::vector<uint32_t> Blends(const std::vector<Draw>& draws) {
    std::vector<uint32_t> blends;
    for (const Draw& d : draws) blends.push_back(d.destBlend);
    return blends;
  }

  std::unique_ptr<testsupport::ProgramDirectory> dir_;
  testsupport::RecordingServices services_;
  std::vector<std::string> boxes_;
  std::unique_ptr<CSTGPlayerScriptVosk> player_;
};

// String literals of the script language have no escapes: one backslash is one backslash.
constexpr const char* kDrawBody =
    "SetTexture(\"img\\body.png\"); SetGraphicRect(0, 0, 32, 32); SetAlpha(200); DrawGraphic(100, 120);";

TEST_F(PlayerScriptRenderTest, DrawLoopThenTheMarkersByStateAndSwitch) {
  struct Case {
    const char* name;
    int32_t state;
    int32_t invincibility;
    bool automatic;
    std::vector<uint32_t> blends;  // destination blend per draw call: body, marker, halo
  };
  const Case cases[] = {
      {"normal", 0, 0, true, {D3DBLEND_INVSRCALPHA, D3DBLEND_INVSRCALPHA}},
      {"invincible", 0, 60, true, {D3DBLEND_INVSRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE}},
      {"dialogue", 2, 60, true, {D3DBLEND_INVSRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE}},
      {"no automatic effect", 0, 60, false, {D3DBLEND_INVSRCALPHA}},
      {"respawn", 3, 60, true, {}},
      {"death-bomb window", 4, 60, true, {}},
      {"game over", 1, 0, true, {}},
  };
  Make(kDrawBody);
  ASSERT_TRUE(boxes_.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player_->state = c.state;
    player_->invincibility = c.invincibility;
    player_->SetAutomaticEffect(c.automatic);
    player_->slowFade = 0.5f;
    const std::vector<Draw> draws = Drawn();
    EXPECT_EQ(Blends(draws), c.blends);
    if (!draws.empty()) {
      EXPECT_EQ(draws[0].alpha, 200u);  // the body at the script's alpha
    }
    if (draws.size() >= 2) {
      EXPECT_EQ(draws[1].alpha, 96u);  // the marker at trunc(0.5 x 192)
    }
  }
}

TEST_F(PlayerScriptRenderTest, TheMarkerAlphaFollowsTheSlowFade) {
  Make(kDrawBody);
  struct Case {
    float fade;
    uint32_t alpha;
  };
  for (const Case& c : {Case{0.0f, 0u}, Case{0.25f, 48u}, Case{0.999f, 191u}, Case{1.0f, 192u}}) {
    SCOPED_TRACE(c.fade);
    player_->slowFade = c.fade;
    const std::vector<Draw> draws = Drawn();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].alpha, c.alpha);
  }
}

// SetRenderState in "DrawLoop" sets the mode of what is drawn next; the marker keeps the last one,
// the halo is always additive, and an unknown mode changes nothing.
TEST_F(PlayerScriptRenderTest, TheMarkerIsDrawnInTheModeDrawLoopLeft) {
  struct Case {
    const char* call;
    uint32_t marker;
  };
  const Case cases[] = {
      {"SetRenderState(ALPHA);", D3DBLEND_INVSRCALPHA},
      {"SetRenderState(ADD);", D3DBLEND_ONE},
      {"SetRenderState(MULTIPLY);", D3DBLEND_SRCCOLOR},
      {"SetRenderState(SUBTRACT);", D3DBLEND_INVSRCCOLOR},
      {"SetRenderState(ADD); SetRenderState(7);", D3DBLEND_ONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Make(std::string(kDrawBody) + c.call);
    ASSERT_TRUE(boxes_.empty());
    player_->invincibility = 30;
    const std::vector<Draw> draws = Drawn();
    EXPECT_EQ(Blends(draws), (std::vector<uint32_t>{D3DBLEND_INVSRCALPHA, c.marker, D3DBLEND_ONE}));
  }
}

// The picture: the red body at alpha 200 over black, the white marker over its middle at alpha 96 in
// the alpha mode, added in full after SetRenderState(ADD).
TEST_F(PlayerScriptRenderTest, TheMarkerIsDrawnOverTheBody) {
  struct Case {
    const char* call;
    uint32_t red, green;  // at the player's position
  };
  const Case cases[] = {
      {"", 200 * 159 / 255 + 96, 96},
      {"SetRenderState(ADD);", 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f);
    Make(std::string(kDrawBody) + c.call);
    player_->slowFade = 0.5f;
    player_->Render();
    const uint32_t middle = Pixel(100, 120);
    EXPECT_NEAR(static_cast<int>(middle >> 16 & 0xFF), static_cast<int>(c.red), 2);
    EXPECT_NEAR(static_cast<int>(middle >> 8 & 0xFF), static_cast<int>(c.green), 2);
    // Beside the marker only the body.
    EXPECT_NEAR(static_cast<int>(Pixel(110, 120) >> 16 & 0xFF), 200, 2);
    EXPECT_EQ(Pixel(110, 120) >> 8 & 0xFF, 0u);
    EXPECT_EQ(Pixel(130, 120) & 0xFFFFFF, 0u);
  }
}

TEST_F(PlayerScriptRenderTest, TheMarkersFollowAFailedDrawLoopOnceThenNothingIsDrawn) {
  Make(std::string(kDrawBody) + " let a = [1]; a[2] = 0;");
  player_->invincibility = 60;
  const std::vector<Draw> draws = Drawn();
  EXPECT_EQ(Blends(draws), (std::vector<uint32_t>{D3DBLEND_INVSRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE}));
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(player_->HasErrorFlag());
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
}  // namespace scriptobjtest
