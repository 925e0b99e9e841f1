// What the device sets up when it is made (presenting never waits for the display), and allocations
// the driver refuses failing the loads that asked for them.
#include "framework/graphics/text_renderer.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/temp_dir.h"

namespace sorvane_test {
namespace {

using namespace platform;

TEST(DeviceCreation, PresentingNeverWaitsForTheDisplay) {
  // The device's own hidden window, and the main window the graphics object makes. (Drivers differ
  // in their default; many wait for the display.)
  std::string error;
  auto device = GraphicsDevice::Create(nullptr, 64, 48, &error);
  ASSERT_NE(device, nullptr) << error;
  EXPECT_EQ(device->GetSwapInterval(), 0);
  device.reset();
  CDirectGraphics graphics;
  ASSERT_EQ(graphics.Init("Sorvane test", 0, 640, 480, 103), 1);
  EXPECT_EQ(graphics.GetDevice()->GetSwapInterval(), 0);
}

class AllocationFailureTest : public GraphicsTest {
 protected:
  void TearDown() override { device()->SetAllocationFailure(false); }
};

TEST_F(AllocationFailureTest, ATextureTheDriverCannotMakeFailsItsLoad) {
  testsupport::TempDir dir;
  dir.Write("red.tga", MakeTga(2, 2, std::vector<uint32_t>(4, 0xFFFF0000)));
  testsupport::AsProgramDirectory current(dir);
  const std::string name = dir.internal() + "red.tga";
  CTextRenderer text(graphics_);
  device()->SetAllocationFailure(true);
  EXPECT_EQ(device()->CreateTexture(4, 4, nullptr), nullptr);
  EXPECT_EQ(device()->CreateRenderTarget(4, 4, true), nullptr);
  EXPECT_EQ(manager_->LoadTexture(name, 0xFF000000, kFormatA8R8G8B8), 0);
  EXPECT_EQ(manager_->IsTextureLoaded(name), 0);
  EXPECT_EQ(manager_->CreateRenderTarget("target", 64, 64), 0);
  EXPECT_EQ(manager_->IsTextureLoaded("target"), 0);
  CTexture pixels(graphics_);
  const uint32_t white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  EXPECT_EQ(pixels.CreateFromPixels(2, 2, white, 2, 2), 0);
  EXPECT_EQ(pixels.GetDeviceTexture(), nullptr);
  EXPECT_EQ(text.RenderToTexture("abc", 16, 1, 0, 0, 0), nullptr);
  // The same requests succeed once the driver can allocate again.
  device()->SetAllocationFailure(false);
  EXPECT_EQ(manager_->LoadTexture(name, 0xFF000000, kFormatA8R8G8B8), 1);
  EXPECT_EQ(manager_->CreateRenderTarget("target", 64, 64), 1);
  EXPECT_NE(text.RenderToTexture("abc", 16, 1, 0, 0, 0), nullptr);
  manager_->GetTexture(name)->DrawRect(0, 0, 2, 2, 5, 5, 7, 7, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(6, 6), 0xFFFF0000u);
  manager_->DeleteTexture(name);
  manager_->DeleteTexture("target");
}

}  // namespace
}  // namespace sorvane_test
