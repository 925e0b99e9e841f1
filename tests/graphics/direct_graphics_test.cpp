// The graphics object's state operations and render-target rules, drawn headless and read back.
#include "tests/graphics/graphics_fixture.h"

namespace sorvane_test {
namespace {

using namespace platform;

// Texel and vertex colour are multiplied first, which changes only blue: 40 x 128 / 255 = 20. Mode
// 2 then gives 40 + 20 = 60 (0x3C), mode 3 gives 40 x 20 / 255 = 3, and mode 4 gives 40 x 235 /
// 255 = 37 (0x25). Only mode 1 uses the vertex alpha; in the others the source alpha stays the
// texel's 128.
TEST_F(GraphicsTest, FiveBlendModesOverAKnownBackground) {
  // Background (200, 100, 40); texel (100, 200, 40, a 128); vertex colour (255, 255, 128, a 128).
  CTexture* texture = AddPixels("blend", 2, 2, std::vector<uint32_t>(4, 0x8064C828));
  struct Case {
    int mode;
    uint32_t expected;
  } const cases[] = {
      {0, 0x8064C814},  // texel x vertex colour, written as is
      {1, 0xCFAF7D22},  // alpha 128 x 128 / 255 weights the source
      {2, 0xFFFFFF3C},  // added, alpha of the vertex ignored
      {3, 0x804E4E03},  // background x source colour
      {4, 0x7F7A1625},  // background x (1 - source colour)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFC86428, 1.0f);
    graphics_->SetBlendMode(c.mode);
    texture->DrawRect(0, 0, 2, 2, 10, 10, 20, 20, 0x80FFFF80, 0xFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(15, 15), c.expected));
  }
  // Modes outside 0..4 leave the previous one in place (still subtract).
  graphics_->SetBlendMode(5);
  graphics_->SetBlendMode(-1);
  // The clear is needed, since drawing over the last result would darken it a second time.
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFC86428, 1.0f);
  texture->DrawRect(0, 0, 2, 2, 10, 10, 20, 20, 0x80FFFF80, 0xFFFFFF);
  EXPECT_TRUE(ColorNear(Pixel(15, 15), 0x7F7A1625));
  manager_->DeleteTexture("blend");
}

TEST_F(GraphicsTest, TextureFilterModesAndOthersChangeNothing) {
  graphics_->SetTextureFilter(6);
  EXPECT_EQ(device()->GetTextureStageState(0, D3DTSS_MAGFILTER), uint32_t{D3DTEXF_LINEAR});
  // 0 is no mode of its own, so the linear filter set by 6 stays.
  graphics_->SetTextureFilter(0);
  EXPECT_EQ(device()->GetTextureStageState(0, D3DTSS_MINFILTER), uint32_t{D3DTEXF_LINEAR});
  graphics_->SetTextureFilter(5);
  EXPECT_EQ(device()->GetTextureStageState(0, D3DTSS_MAGFILTER), uint32_t{D3DTEXF_NONE});
}

TEST_F(GraphicsTest, DrawRectMapsTexelsOntoPixelsExactly) {
  std::vector<uint32_t> texels(8 * 4);
  // The largest value, 31 x 0x070503 = 0xD99B5D, stays within 24 bits, so alpha remains 255 and
  // each texel has its own colour.
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | uint32_t(i * 0x070503);
  CTexture* texture = AddPixels("texels", 8, 4, texels);
  texture->DrawRect(0, 0, 8, 4, 100, 50, 108, 54, 0xFFFFFFFF, 0xFFFFFF);
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(device()->ReadPixels(nullptr, 100, 50, 8, 4, &pixels));
  EXPECT_EQ(pixels, texels);
  EXPECT_EQ(Pixel(108, 50), 0xFF000000u);
  manager_->DeleteTexture("texels");
}

TEST_F(GraphicsTest, DrawRotatedUsesIntegerHalfSizes) {
  CTexture* texture = AddPixels("white", 16, 16, std::vector<uint32_t>(256, 0xFFFFFFFF));
  // 15 pixels of source: half width 7, so the quad covers 14 pixels, 93..106.
  texture->DrawRotated(0, 0, 15, 15, 100, 100, 0.5f, 1, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(93, 100), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(106, 100), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(92, 100), 0xFF000000u);
  EXPECT_EQ(Pixel(107, 100), 0xFF000000u);
  // Roll 90 on a wide source turns it upright.
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  texture->DrawRotated(0, 0, 16, 4, 200, 200, 0.5f, 1, 1, 0, 0, 90, 0xFFFFFFFF, 0xFFFFFF);
  // The half sizes are 8 and 2, so upright the quad covers x 198 to 201 and y 192 to 207. Without
  // the roll the two results would be swapped.
  EXPECT_EQ(Pixel(200, 193), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(193, 200), 0xFF000000u);
  manager_->DeleteTexture("white");
}

TEST_F(GraphicsTest, RenderTargetDrawnBackKeepsItsOrientation) {
  ASSERT_EQ(manager_->CreateRenderTarget("RT", 64, 32), 1);
  CTexture* red = AddPixels("red", 1, 1, {0xFFFF0000});
  ASSERT_EQ(graphics_->SetRenderTarget("RT"), 1);
  EXPECT_EQ(graphics_->GetRenderTargetName(), "RT");
  red->DrawRect(0, 0, 1, 1, 0, 0, 64, 4, 0xFFFFFFFF, 0xFFFFFF);  // the top four rows
  // The back buffer is selected before the target's texture is drawn from, as GL leaves sampling
  // the surface being drawn to undefined.
  graphics_->SetRenderTarget("DEFAULT");
  // Row n of the target lands on screen row 300 + n, so the red rows 0 to 3 become 300 to 303.
  manager_->GetTexture("RT")->DrawRect(0, 0, 64, 32, 300, 300, 364, 332, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(300, 300), 0xFFFF0000u);
  EXPECT_EQ(Pixel(363, 303), 0xFFFF0000u);
  EXPECT_EQ(Pixel(300, 304), 0xFF000000u) << "cleared texels are transparent and cut";
  manager_->DeleteTexture("RT");
  manager_->DeleteTexture("red");
}

TEST_F(GraphicsTest, BeginSceneClearsOnlyThePlayFieldOfTheScreen) {
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f);
  // The field covers x 32 to 415 and y 16 to 463; the reads take two of its corners and pixels
  // just outside.
  graphics_->SetViewport(32, 16, 384, 448);
  graphics_->BeginScene();
  EXPECT_EQ(Pixel(32, 16), 0xFF000000u);
  EXPECT_EQ(Pixel(415, 463), 0xFF000000u);
  EXPECT_EQ(Pixel(31, 16), 0xFF808080u) << "the frame around the field persists";
  EXPECT_EQ(Pixel(416, 100), 0xFF808080u);
  EXPECT_EQ(Pixel(100, 464), 0xFF808080u);
  const int32_t before = graphics_->GetBorderRepaintCounter();
  graphics_->EndScene();
  EXPECT_EQ(graphics_->GetBorderRepaintCounter(), before > 0 ? before - 1 : 0);
}

TEST_F(GraphicsTest, RenderTargetNamesFollowTheirRules) {
  CTexture* image = AddPixels("img\\plain.png", 2, 2, std::vector<uint32_t>(4, 0xFF00FF00));
  ASSERT_NE(image, nullptr);
  // Only render targets can be selected; anything else is the back buffer and 0.
  EXPECT_EQ(graphics_->SetRenderTarget("img\\plain.png"), 0);
  EXPECT_EQ(graphics_->GetRenderTargetName(), "DEFAULT");
  EXPECT_EQ(graphics_->SetRenderTarget("nothing"), 0);
  EXPECT_EQ(device()->GetRenderTarget(), device()->GetBackBuffer());
  // Clearing an unknown or plain name must not wipe the screen.
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f);
  EXPECT_EQ(graphics_->ClearRenderTarget("nothing"), 0);
  EXPECT_EQ(graphics_->ClearRenderTarget("img\\plain.png"), 0);
  EXPECT_EQ(Pixel(320, 240), 0xFF123456u);
  // Creating a target: same name and size again is fine, other sizes or taken names are refused.
  EXPECT_EQ(manager_->CreateRenderTarget("T1", 128, 64), 1);
  EXPECT_EQ(manager_->CreateRenderTarget("T1", 128, 64), 1);
  EXPECT_EQ(manager_->CreateRenderTarget("T1", 64, 64), 0);
  EXPECT_EQ(manager_->CreateRenderTarget("img\\plain.png", 2, 2), 0);
  EXPECT_EQ(manager_->CreateRenderTarget("T2", 0, 64), 0);
  EXPECT_EQ(manager_->CreateRenderTarget("T2", 64, -1), 0);
  EXPECT_EQ(manager_->CreateRenderTarget("T2", device()->GetMaxTextureSize() + 1, 4), 0);
  // The refused calls above must leave no entry behind under that name.
  EXPECT_EQ(manager_->IsTextureLoaded("T2"), 0);
  // ClearRenderTarget of a target leaves the selected target selected.
  ASSERT_EQ(graphics_->SetRenderTarget("T1"), 1);
  // A different target is cleared while T1 is selected, so the selection has to survive the clear.
  EXPECT_EQ(graphics_->ClearRenderTarget("BACK2"), 1);
  EXPECT_EQ(graphics_->GetRenderTargetName(), "T1");
  graphics_->SetRenderTarget("DEFAULT");
  manager_->DeleteTexture("T1");
  manager_->DeleteTexture("img\\plain.png");
}

TEST_F(GraphicsTest, Back2ModeRedirectsTheMainPicture) {
  ASSERT_EQ(graphics_->SetBack2Mode(1), 1);
  ASSERT_EQ(graphics_->SetRenderTarget("DEFAULT"), 1);
  // The name reported stays DEFAULT although the device draws into BACK2, so callers that go by
  // the name do not see the redirection.
  EXPECT_EQ(graphics_->GetRenderTargetName(), "DEFAULT");
  EXPECT_EQ(device()->GetRenderTarget(), manager_->GetTexture("BACK2")->GetRenderTarget());
  EXPECT_EQ(graphics_->SetBack2Mode(0), 1);
  graphics_->SetRenderTarget("DEFAULT");
  EXPECT_EQ(device()->GetRenderTarget(), device()->GetBackBuffer());
}

// BeginScene selects the named target, EndScene goes back to the back buffer and draws the picture
// onto it, and the next BeginScene selects DEFAULT again.
TEST_F(GraphicsTest, UserRenderTargetIsCompositedOntoTheScreenOnce) {
  ASSERT_EQ(manager_->CreateRenderTarget("Capture", 1024, 512), 1);
  CTexture* blue = AddPixels("blue", 1, 1, {0xFF0000FF});
  graphics_->SetUserRenderTarget("Capture");
  graphics_->BeginScene();
  EXPECT_EQ(graphics_->GetRenderTargetName(), "Capture");
  blue->DrawRect(0, 0, 1, 1, 10, 10, 20, 20, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(15, 15), 0xFF0000FFu) << "drawn into the capture";
  graphics_->EndScene();
  EXPECT_EQ(device()->GetRenderTarget(), device()->GetBackBuffer());
  // The same position now reads from the back buffer, where only the composition can have put the
  // blue.
  EXPECT_EQ(Pixel(15, 15), 0xFF0000FFu) << "composited onto the back buffer";
  graphics_->BeginScene();
  EXPECT_EQ(graphics_->GetRenderTargetName(), "DEFAULT") << "the user target lasts one frame";
  graphics_->EndScene();
  manager_->DeleteTexture("Capture");
  manager_->DeleteTexture("blue");
}

TEST_F(GraphicsTest, DeletedTextureHandlesReadAsNone) {
  AddPixels("gone", 1, 1, {0xFFFFFFFF});
  // The handle does not own the texture: lock gives a pointer while the manager has it and null
  // after DeleteTexture, so a holder must check the result on each use.
  CTextureHandle handle = manager_->GetTextureHandle("gone");
  EXPECT_NE(handle.lock(), nullptr);
  EXPECT_EQ(manager_->DeleteTexture("gone"), 1);
  EXPECT_EQ(handle.lock(), nullptr);
  // Deleting the name a second time finds nothing and returns 0.
  EXPECT_EQ(manager_->DeleteTexture("gone"), 0);
  EXPECT_EQ(manager_->GetTexture("gone"), nullptr);
}

TEST_F(GraphicsTest, AddTextureRefusesATakenNameAndLeavesTheEntry) {
  AddPixels("taken", 1, 1, {0xFFFFFFFF});
  auto entry = std::make_unique<CTexture>(graphics_);
  // AddTexture takes the unique_ptr by reference and empties it only on success, so after a
  // refusal the caller can use the same entry again, as the next call does.
  EXPECT_EQ(manager_->AddTexture("taken", entry), 0);
  EXPECT_NE(entry, nullptr) << "still the caller's";
  EXPECT_EQ(manager_->AddTexture("Taken", entry), 1) << "names are case-sensitive";
  EXPECT_EQ(entry, nullptr);
  manager_->DeleteTexture("taken");
  manager_->DeleteTexture("Taken");
}

// The result is the largest 4:3 size that fits the given area. 1280 x 1024 is limited by its
// width, 1280 x 3 / 4 = 960, and 1920 x 1080 by its height, 1080 x 4 / 3 = 1440.
TEST(GraphicsWindow, MaximisedSizeIsFourToThree) {
  int32_t w = 0, h = 0;
  CDirectGraphics::MaximisedSize(1280, 1024, &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);
  CDirectGraphics::MaximisedSize(1920, 1080, &w, &h);
  EXPECT_EQ(w, 1440);
  EXPECT_EQ(h, 1080);
}

}  // namespace
}  // namespace sorvane_test

namespace sorvane_test {
namespace {

// The border counter is followed through one frame: 1 after Init, 30 once WM_PAINT has been
// handled, 29 after EndScene. The message is handled before SendMessage returns, so the counter
// can be read at once.
TEST(GraphicsWindow, InitOpensTheWindowWithTheDeviceAndHandlesItsMessages) {
  CDirectGraphics graphics;
  ASSERT_EQ(graphics.Init("Sorvane test", 0, 640, 480, 103), 1);
  ASSERT_NE(graphics.GetWindowHandle(), nullptr);
  ASSERT_NE(graphics.GetDevice(), nullptr);
  EXPECT_EQ(graphics.GetScreenWidth(), 640);
  EXPECT_EQ(graphics.GetBorderRepaintCounter(), 1);
  platform::SendMessage(graphics.GetWindowHandle(), platform::WM_PAINT, 0, 0);
  EXPECT_EQ(graphics.GetBorderRepaintCounter(), 30);
  // The viewport takes in the whole window, so the pixel read at 320, 240 lies in the area
  // BeginScene clears.
  graphics.SetViewport(0, 0, 640, 480);
  graphics.BeginScene();
  graphics.EndScene();  // presents into the window
  EXPECT_EQ(graphics.GetBorderRepaintCounter(), 29);
  std::vector<uint32_t> pixel;
  EXPECT_TRUE(graphics.GetDevice()->ReadPixels(nullptr, 320, 240, 1, 1, &pixel));
  EXPECT_EQ(pixel[0], 0xFF000000u) << "the play field is cleared to opaque black";
}

}  // namespace
}  // namespace sorvane_test
