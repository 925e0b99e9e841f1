// What a built-in player draws in each state: its character row, the slow marker, the two options
// and, while invincible, the halo, each with its blend mode; read from the device's draw log and from
// the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "stg/player/player01_type01.h"
#include "stg/stage/system_services.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/recording_services.h"

namespace playertest {
namespace {

// Renders one built-in player and checks the result in two ways: through the device's draw log, as
// blend modes or texture coordinates, and through pixels read back. SetUp puts plain white
// textures behind the two image names and stands the player and its options far apart, so that
// each can be told from the others. The tests set state, direction, invincibility or fade on the
// player directly and then call Render, without running a frame of play.
constexpr int kSheetHeight = 256;

class BuiltinPlayerRenderTest : public sorvane_test::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    stg::InstallSystemServices(&services_);
    AddPixels("img\\STG_Player01.png", 64, kSheetHeight, std::vector<uint32_t>(64 * kSheetHeight, 0xFFFFFFFF));
    AddPixels("img\\System.png", 128, 512, std::vector<uint32_t>(128 * 512, 0xFFFFFFFF));
    player_ = std::make_unique<CSTGPlayer01Type01>();
    player_->x = 100;
    player_->y = 100;
    // Set by hand and never moved, since no test here runs Work; (300, 300) and (400, 300) are far
    // enough from the player at (100, 100) that no sprite covers another's sample point.
    player_->leftOption = {300, 300, 0};
    player_->rightOption = {400, 300, 0};
  }
  void TearDown() override {
    player_.reset();
    device()->SetDrawRecording(false);
    manager_->DeleteTexture("img\\STG_Player01.png");
    manager_->DeleteTexture("img\\System.png");
    stg::InstallSystemServices(nullptr);
  }
  // The draw calls of one Render: additive or not, each.
  std::vector<bool> Drawn() {
    // Emptied first so that the log holds this Render alone. It keeps its records after recording
    // stops, and the direction test reads its first draw from there.
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    player_->Render();
    device()->SetDrawRecording(false);
    std::vector<bool> additive;
    for (const platform::DrawRecord& d : device()->GetDrawLog()) additive.push_back(d.destBlend == platform::D3DBLEND_ONE);
    return additive;
  }

  testsupport::RecordingServices services_;
  std::unique_ptr<CSTGPlayer01Type01> player_;
};

TEST_F(BuiltinPlayerRenderTest, EachStateDrawsWhatItShows) {
  const struct {
    int32_t state;
    int32_t invincibility;
    std::vector<bool> additive;  // per draw call, in order
  } cases[] = {
      {CSTGPlayerBase::kNormal, 0, {false, false, true, true}},
      {CSTGPlayerBase::kNormal, 60, {false, false, true, true, true}},
      {CSTGPlayerBase::kDialogue, 0, {false, false, true, true}},
      {CSTGPlayerBase::kGameOver, 0, {}},
      {CSTGPlayerBase::kRespawn, 60, {}},
      {CSTGPlayerBase::kDeathBombWindow, 60, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    player_->state = c.state;
    // One player serves all the cases, so the invincibility of the case before is cleared first;
    // the 60 of the second case must not add a fifth draw to the third.
    player_->SetInvincibility(0);
    if (c.invincibility != 0) player_->SetInvincibility(c.invincibility);
    EXPECT_EQ(Drawn(), c.additive);
  }
}

TEST_F(BuiltinPlayerRenderTest, TheCharacterRowFollowsTheDirection) {
  for (const int32_t direction : {0, 1, 2}) {
    SCOPED_TRACE(direction);
    player_->direction = direction;
    ASSERT_FALSE(Drawn().empty());
    const std::vector<platform::ScreenVertex> v = device()->GetDrawLog()[0].ScreenVertices();
    ASSERT_FALSE(v.empty());
    float top = 1.0f;
    for (const platform::ScreenVertex& p : v) top = std::min(top, p.v);
    // Rows are 48 pixels apart and sampling starts one pixel in: direction 2 gives 97 / 256, about
    // 0.379.
    EXPECT_FLOAT_EQ(top, static_cast<float>(48 * direction + 1) / kSheetHeight);
  }
}

TEST_F(BuiltinPlayerRenderTest, PixelsShowTheCharacterTheOptionsAndTheHalo) {
  player_->SetInvincibility(120);
  player_->invincibility = 60;  // the halo at half size: 63 pixels across
  player_->slowFade = 0.5f;
  player_->Render();
  auto near = [](uint32_t argb, int r, int g, int b) {
    return std::abs(int(argb >> 16 & 0xFF) - r) <= 2 && std::abs(int(argb >> 8 & 0xFF) - g) <= 2 &&
           std::abs(int(argb & 0xFF) - b) <= 2;
  };
  EXPECT_TRUE(near(Pixel(100, 100), 255, 255, 255)) << std::hex << Pixel(100, 100);
  EXPECT_TRUE(near(Pixel(300, 300), 255, 255, 255)) << std::hex << Pixel(300, 300);
  EXPECT_TRUE(near(Pixel(400, 300), 255, 255, 255)) << std::hex << Pixel(400, 300);
  // Beside the 46-pixel character, inside the halo.
  EXPECT_TRUE(near(Pixel(128, 100), 255, 128, 128)) << std::hex << Pixel(128, 100);
  // This point is 50 pixels from the centre, beyond the halo's radius of 31.5. The point at (128,
  // 100) is 28 away, past the character's 23 but within the halo.
  EXPECT_TRUE(near(Pixel(100, 150), 0, 0, 0)) << std::hex << Pixel(100, 150);
  EXPECT_TRUE(near(Pixel(350, 300), 0, 0, 0)) << std::hex << Pixel(350, 300);
}

}  // namespace
}  // namespace playertest
