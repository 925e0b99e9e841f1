// The stage table's drawing rows drawn for real (headless Mesa): DrawGraphic3D's quad centred on its
// own middle at a world point, coloured and turned, and the 3-D view rows on the camera, the clip
// distances and the device states.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/camera.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "stg/stage/stage_script.h"
#include "tests/builtins/builtin_world.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/headless_graphics.h"

namespace builtintest {
namespace {

using script::script_kind;

// Draws through the stage table's rows on a headless device and compares single pixels, then reads
// back the camera, clip distances and render states that the view rows set. SetUp builds the
// graphics object, texture manager, camera and stage script in that order and loads a white
// texture, so a drawn pixel shows exactly the colour set on the script. Draw fixes the camera,
// clears the screen, runs the body and returns the whole 640 by 480 picture. The graphics object
// is given a plain pointer to the camera, so the camera is unregistered before it is destroyed.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;

class StageDrawingTest : public BuiltinWorld {
 protected:
  void SetUp() override {
    BuiltinWorld::SetUp();
    graphics_ = testsupport::MakeHeadlessGraphics();
    // Skips instead of failing when no device can be made. TearDown still runs after a skip, which
    // is why it checks graphics_ for null.
    if (graphics_ == nullptr) GTEST_SKIP() << "no headless device";
    textures_ = std::make_unique<CTextureManager>(graphics_.get(), 1);
    camera_ = std::make_unique<CCamera>(graphics_.get());
    graphics_->RegisterCamera(camera_.get());
    Write("stage/s.txt", "script_stage_main { @MainLoop { } }");
    stage_ = std::make_unique<CSTGStageScriptVosk>(Path("stage\\s.txt"));
    ASSERT_FALSE(stage_->HasError());
    const std::vector<unsigned char> white = sorvane_test::MakeTga(64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFF));
    Write("img/white.tga", std::string(white.begin(), white.end()));
    // The full path is kept because it is the name the texture is loaded under and the scripts
    // must ask for the same one.
    texture_ = Path("img\\white.tga");
    ASSERT_EQ(textures_->LoadTexture(texture_, 0, 0), 1);
  }
  void TearDown() override {
    stage_.reset();
    // Has to come before camera_.reset(), or the graphics object would keep a pointer to a
    // destroyed camera.
    if (graphics_ != nullptr) graphics_->RegisterCamera(nullptr);
    camera_.reset();
    textures_.reset();
    graphics_.reset();
    BuiltinWorld::TearDown();
  }
  std::vector<script::script_value> Stage(const std::string& body) {
    return Run("@MainLoop { " + body + " }", stage_.get(), script_kind::stage);
  }
  // The camera on the z axis looking at the origin, the whole screen cleared; the body drawn.
  std::vector<uint32_t> Draw(const std::string& body) {
    camera_->SetFocus(0, 0, 0);
    camera_->SetPosition(500, 90, 0);
    // The view has to be computed after focus and position are set and before its matrix is handed
    // to the device below.
    camera_->ComputeView();
    graphics_->SetRenderTarget("DEFAULT");
    graphics_->SetViewport(0, 0, 640, 480);
    graphics_->GetDevice()->SetTransform(platform::D3DTS_VIEW, graphics_->GetViewMatrix());
    graphics_->SetBlendMode(1);
    // Clears depth as well as colour, so a quad from an earlier case can neither show nor hide the
    // next one.
    graphics_->GetDevice()->Clear(0, nullptr, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, kBlack, 1.0f);
    Stage(body);
    EXPECT_EQ(error_, "");
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(graphics_->GetDevice()->ReadPixels(nullptr, 0, 0, 640, 480, &pixels));
    return pixels;
  }
  // Pixels are stored row by row, 640 to a row: (320, 240) is entry 240 * 640 + 320 = 153920.
  static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[size_t(y) * 640 + size_t(x)]; }

  std::unique_ptr<CDirectGraphics> graphics_;
  std::unique_ptr<CTextureManager> textures_;
  std::unique_ptr<CCamera> camera_;
  std::unique_ptr<CSTGStageScriptVosk> stage_;
  std::string texture_;
};

TEST_F(StageDrawingTest, DrawGraphic3DDrawsTheRectangleCentredOnItsWorldPointTurnedAndColoured) {
  // A wide, flat rectangle: 64 by 8, centred on its middle. 32 world units are about 37 pixels here.
  const std::string rect = "SetGraphicRect(0, 0, 64, 8);";
  struct Case {
    bool texture;
    float roll, scaleX;
    std::string body;
    // Half the width, 32 units, reaches about 37 pixels, so x = 345 (25 from the middle) is
    // inside, while half the height, 4 units, is about 5 pixels and y = 265 is outside. At scale
    // 0.5 the reach is about 18 pixels and 345 falls outside. A shift of 200 units is about 231
    // pixels, which puts the middle near x = 551.
    uint32_t centre, right, below, farRight;  // (320, 240), (345, 240), (320, 265), (552, 240)
  };
  // In the first case no texture is set, and nothing at all is drawn.
  const Case cases[] = {
      {false, 0, 1, rect + "DrawGraphic3D(0, 0, 0);", kBlack, kBlack, kBlack, kBlack},
      {true, 0, 1, rect + "DrawGraphic3D(0, 0, 0);", kRed, kRed, kBlack, kBlack},
      // Rolled a quarter turn about z (whole degrees): tall instead of wide.
      {true, 90.7f, 1, rect + "DrawGraphic3D(0, 0, 0);", kRed, kBlack, kRed, kBlack},
      // Placed 200 to the right: the middle of the screen stays empty.
      {true, 0, 1, rect + "DrawGraphic3D(200, 0, 0);", kBlack, kBlack, kBlack, kRed},
      // Scaled by 0.5: half as wide.
      {true, 0, 0.5f, rect + "DrawGraphic3D(0, 0, 0);", kRed, kBlack, kBlack, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The script keeps its drawing state between cases, so each case sets texture, colour, angles
    // and scale anew.
    stage_->SetDrawTexture(c.texture ? texture_ : std::string());
    stage_->SetDrawColour(255, 0, 0);
    stage_->SetDrawAngles(0, 0, c.roll);
    stage_->SetDrawScale(c.scaleX, 1);
    const std::vector<uint32_t> pixels = Draw(c.body);
    EXPECT_EQ(At(pixels, 320, 240), c.centre);
    EXPECT_EQ(At(pixels, 345, 240), c.right);
    EXPECT_EQ(At(pixels, 320, 265), c.below);
    EXPECT_EQ(At(pixels, 552, 240), c.farRight);
  }
}

TEST_F(StageDrawingTest, DrawGraphicDrawsTheRectangleOnTheScreen) {
  const std::vector<uint32_t> pixels = Draw("SetTexture(\"" + texture_ +
                                            "\"); SetColor(255, 0, 0); SetGraphicRect(0, 0, 20, 10); DrawGraphic(100, 50);");
  // Centred on (100, 50), the 20 by 10 rectangle covers x from 90 to 110 and y from 45 to 55. So
  // (108, 53) lies near its corner, while 112 and 57 are each two pixels past an edge.
  EXPECT_EQ(At(pixels, 100, 50), kRed);
  EXPECT_EQ(At(pixels, 108, 53), kRed);
  EXPECT_EQ(At(pixels, 112, 50), kBlack);
  EXPECT_EQ(At(pixels, 100, 57), kBlack);
}

TEST_F(StageDrawingTest, TheViewRowsSetTheCameraClipDistancesAndDeviceStates) {
  Stage("SetViewTo(1, 2, 3); SetViewFrom(700, 30, 100); SetPerspectiveClip(5, 3000);"
        "UseZBuffer(true); WriteZBuffer(true); SetFog(100, 900, 16, 32, 300);");
  EXPECT_EQ(error_, "");
  float x, y, z;
  camera_->GetFocus(&x, &y, &z);
  EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({1, 2, 3}));
  camera_->GetPosition(&x, &y, &z);
  // The third value was given as 100 and is held at 89.9, just short of straight above the focus.
  EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({700, 30, 89.9f}));
  // The near distance was given as 5 and is raised to 10; the far distance is taken as given.
  EXPECT_EQ(graphics_->GetNear(), 10.0);
  EXPECT_EQ(graphics_->GetFar(), 3000.0);
  platform::GraphicsDevice* device = graphics_->GetDevice();
  EXPECT_EQ(device->GetRenderState(platform::D3DRS_ZENABLE), 1u);
  EXPECT_EQ(device->GetRenderState(platform::D3DRS_ZWRITEENABLE), 1u);
  EXPECT_EQ(device->GetRenderState(platform::D3DRS_FOGENABLE), 1u);
  // Each colour part keeps its low byte: 16 is 10, 32 is 20, and 300, which is 12C in hexadecimal,
  // leaves 2C.
  EXPECT_EQ(device->GetRenderState(platform::D3DRS_FOGCOLOR), 0xFF10202Cu) << "opaque, low bytes";
  Stage("UseZBuffer(false); WriteZBuffer(false);");
  EXPECT_EQ(device->GetRenderState(platform::D3DRS_ZENABLE), 0u);
  EXPECT_EQ(device->GetRenderState(platform::D3DRS_ZWRITEENABLE), 0u);
  // A new stage script puts the clip distances back.
  stage_ = std::make_unique<CSTGStageScriptVosk>(Path("stage\\s.txt"));
  EXPECT_EQ(graphics_->GetNear(), 10.0);
  // The near distance was 10 already, so the fall of the far distance from 3000 to 1500 is what
  // proves the reset.
  EXPECT_EQ(graphics_->GetFar(), 1500.0);
}

}  // namespace
}  // namespace builtintest
