// The items of the "Device" settings that change how the graphics classes work: 16-bit textures
// (item 1), render targets and clears without depth (item 3), the frame repainted every frame (item 7).
#include "framework/app/game_app_base.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/temp_dir.h"

namespace sorvane_test {
namespace {

using namespace platform;

class DeviceSettingsTest : public GraphicsTest {
 protected:
  // Points into the app's device settings, so tests switch an item by writing to the array.
  int32_t* item() { return app_.GetDeviceSettings().item; }
  // Built with the test object, so it exists before SetUp runs and outlives TearDown.
  CGameAppBase app_;
};

// Four bits keep the upper digit of each channel, and reading them back repeats it: 0x12, 0x34 and
// 0x56 become 0x11, 0x33 and 0x55.
TEST_F(DeviceSettingsTest, Item1LoadsEveryImageWithFourBitsPerChannel) {
  testsupport::TempDir dir;
  dir.Write("colour.tga", MakeTga(1, 1, {0xFF123456}));
  testsupport::AsProgramDirectory current(dir);
  const std::string name = dir.internal() + "colour.tga";
  for (int sixteenBit : {0, 1}) {
    SCOPED_TRACE(sixteenBit);
    item()[1] = sixteenBit;
    ASSERT_EQ(manager_->LoadTexture(name, 0xFF000000, kFormatA8R8G8B8), 1);
    CTexture* texture = manager_->GetTexture(name);
    EXPECT_EQ(texture->GetFormat(), sixteenBit ? kFormatA4R4G4B4 : kFormatA8R8G8B8);
    texture->DrawRect(0, 0, 1, 1, 10, 10, 11, 11, 0xFFFFFFFF, 0xFFFFFF);
    EXPECT_EQ(Pixel(10, 10), sixteenBit ? 0xFF113355u : 0xFF123456u);
    // The next round uses the same name, so the texture must go for the file to be loaded again
    // with the other setting.
    manager_->DeleteTexture(name);
  }
}

TEST_F(DeviceSettingsTest, Item3MakesRenderTargetsWithoutDepthOrAlpha) {
  item()[3] = 1;
  ASSERT_EQ(manager_->CreateRenderTarget("Plain", 32, 32), 1);
  CTexture* plain = manager_->GetTexture("Plain");
  EXPECT_FALSE(plain->GetRenderTarget()->HasDepth());
  EXPECT_FALSE(plain->GetRenderTarget()->HasAlpha());
  EXPECT_EQ(plain->GetFormat(), kFormatX8R8G8B8);
  // Cleared to 0 it still samples opaque: drawn back under alpha blending it covers what was there.
  EXPECT_EQ(graphics_->ClearRenderTarget("Plain"), 1);
  // On white, a target sampled with alpha 0 would leave the ground visible instead of covering it
  // with black.
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f);
  graphics_->SetBlendMode(1);
  plain->DrawRect(0, 0, 32, 32, 0, 0, 32, 32, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(16, 16), 0xFF000000u);
  // The switch shows on the next target created.
  item()[3] = 0;
  ASSERT_EQ(manager_->CreateRenderTarget("Deep", 32, 32), 1);
  EXPECT_TRUE(manager_->GetTexture("Deep")->GetRenderTarget()->HasDepth());
  EXPECT_TRUE(manager_->GetTexture("Deep")->GetRenderTarget()->HasAlpha());
  manager_->DeleteTexture("Plain");
  manager_->DeleteTexture("Deep");
}

// With item 7 on, BeginScene sets the counter to 1 whatever it was, here 0 and later 30, and
// EndScene lowers it to 0, so it is up again in every frame.
TEST_F(DeviceSettingsTest, Item7KeepsTheBorderRepaintCounterUp) {
  graphics_->SetBorderRepaintCounter(0);
  graphics_->BeginScene();
  graphics_->EndScene();
  EXPECT_EQ(graphics_->GetBorderRepaintCounter(), 0) << "lowered to 0, never below";
  item()[7] = 1;
  graphics_->BeginScene();
  EXPECT_EQ(graphics_->GetBorderRepaintCounter(), 1);
  graphics_->EndScene();
  EXPECT_EQ(graphics_->GetBorderRepaintCounter(), 0);
  graphics_->SetBorderRepaintCounter(30);
  graphics_->BeginScene();
  EXPECT_EQ(graphics_->GetBorderRepaintCounter(), 1) << "BeginScene sets it to 1";
  graphics_->EndScene();
}

}  // namespace
}  // namespace sorvane_test
