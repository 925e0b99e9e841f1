/*
 * Opens one small drawing device per test suite and hands it to each test in a known state.
 * SetUpTestSuite creates the device into a static pointer, SetUp resets its states and clears it
 * before each test, and TearDownTestSuite deletes it. Tests draw through DrawQuad or the device
 * itself, read results with Pixel, and compare them as ARGB words, exactly or with ColorNear. Fog
 * ranges, transforms, lights and materials are not reset, so a test that uses them must set them.
 */
#pragma once
// A headless drawing device (Mesa's software rasteriser through SDL's offscreen driver) shared by the
// pixel tests of one suite, with helpers to draw screen quads and read pixels back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/d3dx_math.h"
#include "platform/gl/graphics_device.h"

namespace sorvane_test {

class DeviceTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 64, kHeight = 48;

 protected:

  static void SetUpTestSuite() {
    std::string error;
    device_ = platform::GraphicsDevice::Create(nullptr, kWidth, kHeight, &error).release();
    ASSERT_NE(device_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete device_;
    device_ = nullptr;
  }
  void SetUp() override {
    // Stops the test here, rather than on a null pointer, when the device could not be created.
    ASSERT_NE(device_, nullptr);
    ResetStates();
  }

  // The states the engine's graphics object establishes, so each test starts alike.
  static void ResetStates() {
    using namespace platform;
    GraphicsDevice& d = *device_;
    // Selecting a target also resets the viewport, so this comes before Clear, which fills only
    // the part inside the viewport.
    d.SetRenderTarget(nullptr);
    d.SetTexture(0, nullptr);
    d.SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    d.SetRenderState(D3DRS_ALPHAREF, 0);
    // With reference 0, alpha 1 passes and only alpha 0 is dropped.
    d.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    d.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    d.SetRenderState(D3DRS_ZENABLE, 0);
    d.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d.SetRenderState(D3DRS_FOGENABLE, 0);
    d.SetRenderState(D3DRS_LIGHTING, 0);
    d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    d.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    d.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    d.SetVertexShader(kScreenVertexFormat);
    d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f);
  }

  // A quad covering pixels [x0, x1) x [y0, y1) with the whole texture on it.
  static void DrawQuad(float x0, float y0, float x1, float y1, platform::D3DCOLOR diffuse, float z = 0.5f,
                       platform::D3DCOLOR specular = 0x00FFFFFF) {
    // Pixel centres lie on whole coordinates, so the edges move back by half a pixel: 4 to 12
    // becomes 3.5 to 11.5 and covers pixels 4 to 11.
    platform::ScreenVertex v[4] = {
        {x0 - 0.5f, y0 - 0.5f, z, 1, diffuse, specular, 0, 0},
        {x1 - 0.5f, y0 - 0.5f, z, 1, diffuse, specular, 1, 0},
        {x0 - 0.5f, y1 - 0.5f, z, 1, diffuse, specular, 0, 1},
        {x1 - 0.5f, y1 - 0.5f, z, 1, diffuse, specular, 1, 1},
    };
    device_->SetVertexShader(platform::kScreenVertexFormat);
    device_->DrawPrimitiveUP(platform::D3DPT_TRIANGLESTRIP, 2, v, sizeof(platform::ScreenVertex));
  }

  static uint32_t Pixel(int x, int y, platform::DeviceRenderTarget* target = nullptr) {
    std::vector<uint32_t> p;
    // ASSERT needs a void function, so a failed read is recorded here and a marker value returned.
    EXPECT_TRUE(device_->ReadPixels(target, x, y, 1, 1, &p));
    return p.empty() ? 0xDEADBEEF : p[0];
  }

  static std::unique_ptr<platform::DeviceTexture> SolidTexture(uint32_t argb, int w = 2, int h = 2) {
    std::vector<uint32_t> texels(static_cast<size_t>(w) * h, argb);
    return device_->CreateTexture(w, h, texels.data());
  }

  static platform::GraphicsDevice* device_;
};

inline platform::GraphicsDevice* DeviceTest::device_ = nullptr;

// Colours compared channel by channel within +-1.
inline ::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance = 1) {
  // The loop includes alpha, and the signed ints let differences go below zero.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
    if (a - e > tolerance || e - a > tolerance) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "0x%08X, expected 0x%08X", actual, expected);
      return ::testing::AssertionFailure() << buffer;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace sorvane_test
