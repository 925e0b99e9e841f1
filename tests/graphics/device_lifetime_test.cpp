// What the drawing device made may outlive it: such textures and targets become inert. And releasing
// one device's texture never touches another device's objects.
#include "tests/graphics/device_fixture.h"

namespace sorvane_test {
namespace {

using namespace platform;

std::unique_ptr<GraphicsDevice> MakeDevice() {
  std::string error;
  auto device = GraphicsDevice::Create(nullptr, 32, 32, &error);
  EXPECT_NE(device, nullptr) << error;
  return device;
}

TEST(DeviceLifetime, TexturesAndTargetsOfAGoneDeviceAreInert) {
  auto device = MakeDevice();
  ASSERT_NE(device, nullptr);
  const std::vector<uint32_t> red(4 * 4, 0xFFFF0000);
  std::unique_ptr<DeviceTexture> texture = device->CreateTexture(4, 4, red.data());
  std::unique_ptr<DeviceRenderTarget> target = device->CreateRenderTarget(8, 8, true);
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(texture->IsAlive());
  EXPECT_EQ(texture->GetDevice(), device.get());
  device.reset();
  EXPECT_FALSE(texture->IsAlive());
  EXPECT_FALSE(target->IsAlive());
  EXPECT_FALSE(target->GetTexture()->IsAlive());
  EXPECT_EQ(texture->GetDevice(), nullptr);
  // Still readable, and doing anything with them does nothing (the sanitizer build sees any access
  // to the gone device).
  EXPECT_EQ(texture->GetWidth(), 4);
  EXPECT_EQ(target->GetHeight(), 8);
  texture->Update(red.data());
  texture.reset();
  target.reset();
}

TEST(DeviceLifetime, ReleasingOneDevicesTextureLeavesAnotherDevicesTexturesAlone) {
  auto first = MakeDevice();
  ASSERT_NE(first, nullptr);
  std::unique_ptr<DeviceTexture> firsts = first->CreateTexture(2, 2, nullptr);
  auto second = MakeDevice();  // its context is now the current one
  ASSERT_NE(second, nullptr);
  const std::vector<uint32_t> green(2 * 2, 0xFF00FF00);
  std::unique_ptr<DeviceTexture> seconds = second->CreateTexture(2, 2, green.data());
  firsts.reset();  // the same GL name as the second device's texture, in the other context

  GraphicsDevice& d = *second;
  d.SetRenderState(D3DRS_LIGHTING, 0);
  d.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  d.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  d.SetTexture(0, seconds.get());
  d.SetVertexShader(kScreenVertexFormat);
  const ScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                                {31.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1, 0},
                                {-0.5f, 31.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0, 1},
                                {31.5f, 31.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1, 1}};
  d.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
  std::vector<uint32_t> pixel;
  ASSERT_TRUE(d.ReadPixels(nullptr, 16, 16, 1, 1, &pixel));
  EXPECT_EQ(pixel[0], 0xFF00FF00u) << "the second device's texture is still there";

  // A device binds only its own textures and targets.
  std::unique_ptr<DeviceTexture> foreign = first->CreateTexture(2, 2, nullptr);
  std::unique_ptr<DeviceRenderTarget> foreignTarget = first->CreateRenderTarget(4, 4, false);
  d.SetTexture(0, foreign.get());
  EXPECT_EQ(d.GetTexture(0), nullptr);
  d.SetRenderTarget(foreignTarget.get());
  EXPECT_EQ(d.GetRenderTarget(), d.GetBackBuffer());
  EXPECT_FALSE(d.ReadPixels(foreignTarget.get(), 0, 0, 1, 1, &pixel));
  second.reset();
  foreign.reset();
  foreignTarget.reset();
  first.reset();
  EXPECT_FALSE(seconds->IsAlive());
}

}  // namespace
}  // namespace sorvane_test
