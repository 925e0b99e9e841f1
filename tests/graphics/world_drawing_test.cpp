// Quads in world space (Draw3D, the 3-D sheet) seen through the camera's view and the viewport's
// projection, transformed screen quads, and fog as the graphics object switches it.
#include "framework/app/game_app_base.h"
#include "framework/graphics/camera.h"
#include "framework/graphics/sheet_base.h"
#include "tests/graphics/graphics_fixture.h"

namespace sorvane_test {
namespace {

using namespace platform;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

// The frame's own sequence with a camera 100 units in front of the origin on +z: BeginScene lets the
// camera compute the view, the frame's SetViewport hands view and projection (pi/4, 640 / 480) to the
// device. At that distance one world unit at z = 0 is 240 / (100 tan(pi/8)) = 5.79 pixels.
void LookAtTheOriginFrom100(CDirectGraphics* graphics) {
  CCamera camera(graphics);
  camera.SetFocus(0, 0, 0);
  camera.SetPosition(100, 90, 0);
  graphics->BeginScene();
  graphics->SetViewport(0, 0, 640, 480);
}

class WorldDrawingTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // Top texel row red, bottom row blue.
    tex_ = AddPixels("topred", 2, 2, {kRed, kRed, kBlue, kBlue});
    LookAtTheOriginFrom100(graphics_);
    // Lit as the graphics object leaves it, with no light and a black material ambient: a lit quad
    // would come out black, so colours below show that the world quads switch lighting off.
    device()->SetRenderState(D3DRS_LIGHTING, 1);
    device()->SetMaterial(D3DMATERIAL8{});
  }
  void TearDown() override {
    manager_->DeleteTexture("topred");
    graphics_->SetFog(0, 0, 0, 0);
  }
  CTexture* tex_ = nullptr;
};

TEST_F(WorldDrawingTest, Draw3DPlacesTheQuadInTheWorldWithLightingOff) {
  // A 20 x 20 quad on the origin spans pixels 262..378 both ways. Its "top" corners (dst top = -10)
  // are world y -10, which is below the centre on screen: the source's top row shows at the bottom.
  tex_->Draw3D(0, 0, 2, 2, -10, -10, 10, 10, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(320, 290), kRed);
  EXPECT_EQ(Pixel(320, 190), kBlue);
  EXPECT_EQ(Pixel(320, 305), kBlack);
  EXPECT_EQ(Pixel(255, 240), kBlack);
  EXPECT_EQ(Pixel(385, 240), kBlack);
  EXPECT_EQ(device()->GetRenderState(D3DRS_LIGHTING), 1u) << "lighting is on again afterwards";
  // World = scale x roll x translation: rolled 90 degrees the red edge turns to +x, then the quad
  // moves 30 units right (x 20..40 on screen 436..552) and its vertex colour darkens it.
  tex_->Draw3D(0, 0, 2, 2, -10, -10, 10, 10, 30, 0, 0, 1, 1, 1, 0, 0, 90, 0xFF808080, 0xFFFFFF);
  EXPECT_TRUE(ColorNear(Pixel(530, 240), 0xFF800000));
  EXPECT_TRUE(ColorNear(Pixel(460, 240), 0xFF000080));
  EXPECT_EQ(Pixel(430, 240), kBlack);
  EXPECT_EQ(Pixel(560, 240), kBlack);
  // Scale 0.5 on y halves it: world y -5..5 is pixels 211..269.
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f);
  tex_->Draw3D(0, 0, 2, 2, -10, -10, 10, 10, 0, 0, 0, 1, 0.5f, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(320, 265), kRed);
  EXPECT_EQ(Pixel(320, 275), kBlack);
  EXPECT_EQ(Pixel(320, 205), kBlack);
}

TEST_F(WorldDrawingTest, Sheet3DShowsItsFirstBandsAlongTheSourcesVerticalAxis) {
  // Three texel rows red, green, blue; three sheet rows at world y -20, -6.7 and 6.7 show two bands:
  // v 0..1/3 (red) from y -20 to -6.7 (pixels 279..355) and v 1/3..2/3 (green) up to y 6.7 (201..278).
  AddPixels("stripes", 1, 3, {kRed, kGreen, kBlue});
  CSheetBase3D sheet;
  ASSERT_EQ(sheet.Create(graphics_, "stripes", 3, 0, 0, 1, 3, 40, 40), 1);
  sheet.Draw(0, 0, 0, 1, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(320, 320), kRed);
  EXPECT_EQ(Pixel(320, 240), kGreen);
  EXPECT_EQ(Pixel(320, 190), kBlack) << "the last row starts no band";
  EXPECT_EQ(Pixel(320, 365), kBlack);
  EXPECT_EQ(Pixel(200, 240), kBlack) << "half width 20 units: pixels 204..436";
  EXPECT_EQ(Pixel(210, 240), kGreen);
  EXPECT_EQ(device()->GetRenderState(D3DRS_LIGHTING), 1u);
  // The world transform moves it: half as wide, 40 units right (x 30..50, pixels 494..610).
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f);
  sheet.Draw(40, 0, 0, 0.5f, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(550, 320), kRed);
  EXPECT_EQ(Pixel(550, 240), kGreen);
  EXPECT_EQ(Pixel(485, 240), kBlack);
  EXPECT_EQ(Pixel(320, 240), kBlack);
  manager_->DeleteTexture("stripes");
}

TEST_F(WorldDrawingTest, DrawTransformedScalesTurnsAndSnapsTheDestinationCorners) {
  // Local corners (-10, -5)-(10, 5) scaled 2 x 1 around (100.7, 200.2): x 80.7..120.7 and y 195.2..205.2,
  // truncated and moved half a pixel back, covering pixels 80..119 and 195..204.
  tex_->DrawTransformed(0, 0, 2, 2, -10, -5, 10, 5, 100.7f, 200.2f, 0.5f, 2, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(80, 195), kRed);
  EXPECT_EQ(Pixel(119, 199), kRed);
  EXPECT_EQ(Pixel(80, 200), kBlue);
  EXPECT_EQ(Pixel(119, 204), kBlue);
  EXPECT_EQ(Pixel(79, 200), kBlack);
  EXPECT_EQ(Pixel(120, 200), kBlack);
  EXPECT_EQ(Pixel(100, 194), kBlack);
  EXPECT_EQ(Pixel(100, 205), kBlack);
  // Roll 90 turns it clockwise on screen (y is down): the red top edge ends on the right.
  tex_->DrawTransformed(0, 0, 2, 2, -10, -5, 10, 5, 300, 300, 0.5f, 1, 1, 0, 0, 90, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(302, 292), kRed);
  EXPECT_EQ(Pixel(297, 307), kBlue);
  EXPECT_EQ(Pixel(300, 286), kBlack);
  EXPECT_EQ(Pixel(308, 300), kBlack);
  EXPECT_EQ(device()->GetVertexShader(), kScreenVertexFormat);
}

TEST_F(WorldDrawingTest, FogFollowsSetFogUnlessTheSettingsTurnItOff) {
  CGameAppBase app;  // its "Device" settings decide whether fog may be on
  AddPixels("white", 1, 1, {0xFFFFFFFF});
  CTexture* white = manager_->GetTexture("white");
  // The quad lies 100 units from the eye: linear fog from 50 to 150 leaves half its colour.
  graphics_->SetFog(1, 50, 150, kBlue);
  white->Draw3D(0, 0, 1, 1, -10, -10, 10, 10, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_TRUE(ColorNear(Pixel(320, 240), 0xFF8080FF));
  // Screen quads take the fog factor from the specular alpha: the usual 0x00FFFFFF fogs them wholly.
  white->DrawRect(0, 0, 1, 1, 10, 10, 20, 20, 0xFFFFFFFF, 0x00FFFFFF);
  EXPECT_TRUE(ColorNear(Pixel(15, 15), kBlue));
  graphics_->SetFog(0, 50, 150, kBlue);
  white->Draw3D(0, 0, 1, 1, -10, -10, 10, 10, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(320, 240), 0xFFFFFFFFu);
  // Settings item 5 = 1: asking for fog turns it off.
  app.GetDeviceSettings().item[5] = 1;
  graphics_->SetFog(1, 50, 150, kBlue);
  EXPECT_EQ(device()->GetRenderState(D3DRS_FOGENABLE), 0u);
  white->Draw3D(0, 0, 1, 1, -10, -10, 10, 10, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(320, 240), 0xFFFFFFFFu);
  app.GetDeviceSettings().item[5] = 0;
  graphics_->SetFog(1, 50, 150, kBlue);
  EXPECT_EQ(device()->GetRenderState(D3DRS_FOGENABLE), 1u);
  EXPECT_EQ(device()->GetRenderState(D3DRS_FOGVERTEXMODE), uint32_t{D3DFOG_LINEAR});
  manager_->DeleteTexture("white");
}

}  // namespace
}  // namespace sorvane_test
