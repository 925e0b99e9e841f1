// Pixels drawn by the device on Mesa's software rasteriser, read back and compared.
#include <cstring>

#include "tests/graphics/device_fixture.h"

namespace sorvane_test {
namespace {

using namespace platform;

// Render states are 32-bit words, so a float is passed as its bit pattern: 1.0f becomes
// 0x3F800000. memcpy copies the bits without breaking the aliasing rules.
uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// The white vertex colour leaves the texel's colour unchanged. In the alpha case the source weight
// is 64/255, about 0.25, so red becomes 100 x 0.25 + 200 x 0.75 = 175 (0xAF). In the multiply case
// red is 200 x 100 / 255 = 78 (0x4E), and in the subtract case 200 x 155 / 255 = 122 (0x7A).
TEST_F(DeviceTest, BlendFactorsOverAKnownBackground) {
  // Background (200, 100, 40); texel (100, 200, 40) at alpha 128; vertex colour white at alpha 128.
  struct Case {
    const char* name;
    uint32_t src, dst, alphaOp;
    uint32_t expected;
  };
  const Case cases[] = {
      {"opaque", D3DBLEND_ONE, D3DBLEND_ZERO, D3DTOP_SELECTARG1, 0x8064C828},
      // source alpha 128 * 128 / 255; the same factors apply to the target alpha.
      {"alpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE, 0xCFAF7D28},
      {"add", D3DBLEND_ONE, D3DBLEND_ONE, D3DTOP_SELECTARG1, 0xFFFFFF50},
      {"multiply", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DTOP_SELECTARG1, 0x804E4E06},
      {"subtract", D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR, D3DTOP_SELECTARG1, 0x7F7A1622},
  };
  auto texture = SolidTexture(0x8064C828);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFC86428, 1.0f);
    device_->SetTexture(0, texture.get());
    device_->SetRenderState(D3DRS_SRCBLEND, c.src);
    device_->SetRenderState(D3DRS_DESTBLEND, c.dst);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
    // MODULATE needs the vertex alpha as its second argument to get 128 x 128 / 255 = 64; with
    // SELECTARG1 the second argument is not used.
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alphaOp == D3DTOP_MODULATE ? D3DTA_DIFFUSE : D3DTA_CURRENT);
    DrawQuad(4, 4, 12, 12, 0x80FFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(8, 8), c.expected));
    EXPECT_TRUE(ColorNear(Pixel(20, 20), 0xFFC86428)) << "outside the quad";
  }
}

// Channels multiply as fractions of 255: 255, 128 and 64 times 128 / 255 give 128, 64 and 32.
TEST_F(DeviceTest, VertexColourModulatesTextureColour) {
  auto texture = SolidTexture(0xFFFF8040);
  device_->SetTexture(0, texture.get());
  DrawQuad(0, 0, 8, 8, 0xFF808080);
  EXPECT_TRUE(ColorNear(Pixel(3, 3), 0xFF804020));
}

// Each texel lands on one pixel. A dropped texel leaves the blue background, while alpha 1 passes
// and is written unblended, so even its alpha of 1 can be read back.
TEST_F(DeviceTest, AlphaTestDropsOnlyFullyTransparentTexels) {
  const uint32_t texels[4] = {0x00FF0000, 0x01FF0000, 0xFFFF0000, 0x00000000};
  auto texture = device_->CreateTexture(2, 2, texels);
  device_->SetTexture(0, texture.get());
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f);
  DrawQuad(0, 0, 2, 2, 0xFFFFFFFF);  // opaque blending: only the alpha test can keep the blue
  EXPECT_TRUE(ColorNear(Pixel(0, 0), 0xFF0000FF));
  EXPECT_TRUE(ColorNear(Pixel(1, 0), 0x01FF0000));
  EXPECT_TRUE(ColorNear(Pixel(0, 1), 0xFFFF0000));
  EXPECT_TRUE(ColorNear(Pixel(1, 1), 0xFF0000FF));
}

TEST_F(DeviceTest, PointFilterMapsEachTexelOntoOnePixel) {
  std::vector<uint32_t> texels(16 * 16);
  // Gives all 256 texels different colours, so that a shifted, swapped or doubled texel cannot go
  // unnoticed.
  for (int i = 0; i < 256; ++i) texels[i] = 0xFF000000u | (i * 0x010307u & 0xFFFFFF);
  auto texture = device_->CreateTexture(16, 16, texels.data());
  device_->SetTexture(0, texture.get());
  DrawQuad(10, 5, 26, 21, 0xFFFFFFFF);
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(device_->ReadPixels(nullptr, 10, 5, 16, 16, &pixels));
  for (int i = 0; i < 256; ++i) ASSERT_EQ(pixels[i], texels[i]) << "texel " << i;
  EXPECT_EQ(Pixel(9, 5), 0xFF000000u);
  EXPECT_EQ(Pixel(26, 20), 0xFF000000u);
}

TEST_F(DeviceTest, TextureCoordinatesWrapPastOne) {
  const uint32_t texels[2] = {0xFFFF0000, 0xFF00FF00};
  auto texture = device_->CreateTexture(2, 1, texels);
  device_->SetTexture(0, texture.get());
  // u runs from 1 to 3 over four pixels, so the pixel centres sample 1.25, 1.75, 2.25 and 2.75.
  // Wrapped, that is 0.25 and 0.75 twice, which gives red, green, red, green.
  ScreenVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1, 0}, {3.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 3, 0},
                       {-0.5f, 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1, 1}, {3.5f, 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 3, 1}};
  device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, 32);
  EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(Pixel(2, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(3, 0), 0xFF00FF00u);
}

TEST_F(DeviceTest, RenderTargetKeepsTopRowOnTop) {
  auto target = device_->CreateRenderTarget(8, 8, true);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(Pixel(0, 0, target.get()), 0x00000000u) << "targets start cleared to 0";
  device_->SetRenderTarget(target.get());
  device_->SetTexture(0, nullptr);
  DrawQuad(0, 0, 8, 1, 0xFFFF0000);  // top row red
  EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
  // The back buffer was cleared to 0xFF000000, so a 0 here also shows that a read without a target
  // takes the selected one.
  EXPECT_EQ(Pixel(0, 7), 0x00000000u);
  // The target is deselected before its texture is drawn from, as GL leaves reading from the
  // surface being drawn to undefined.
  device_->SetRenderTarget(nullptr);
  device_->SetTexture(0, target->GetTexture());
  DrawQuad(30, 20, 38, 28, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(30, 20), 0xFFFF0000u);
  EXPECT_EQ(Pixel(37, 20), 0xFFFF0000u);
  EXPECT_EQ(Pixel(30, 21), 0xFF000000u) << "transparent texels are cut by the alpha test";
  device_->SetTexture(0, nullptr);
}

TEST_F(DeviceTest, SelectingATargetResetsTheViewportAndBadViewportsAreRefused) {
  auto target = device_->CreateRenderTarget(16, 8, false);
  ASSERT_TRUE(device_->SetViewport({2, 2, 20, 20, 0, 1}));
  device_->SetRenderTarget(target.get());
  D3DVIEWPORT8 vp = device_->GetViewport();
  EXPECT_EQ(vp.X, 0u);
  EXPECT_EQ(vp.Width, 16u);
  EXPECT_EQ(vp.Height, 8u);
  // 17 is wider than the target, and in the next call 10 + 8 = 18 passes its right edge. A
  // viewport that ends exactly on the edges, 8 + 8 = 16 and 4 + 4 = 8, is accepted below.
  EXPECT_FALSE(device_->SetViewport({0, 0, 17, 8, 0, 1}));
  EXPECT_FALSE(device_->SetViewport({10, 4, 8, 2, 0, 1}));
  EXPECT_EQ(device_->GetViewport().Width, 16u) << "the previous viewport stays";
  EXPECT_TRUE(device_->SetViewport({8, 4, 8, 4, 0, 1}));
  device_->SetRenderTarget(nullptr);
}

TEST_F(DeviceTest, ClearTouchesOnlyTheRectangleInsideTheViewport) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f);
  ASSERT_TRUE(device_->SetViewport({8, 4, 20, 10, 0, 1}));
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  EXPECT_EQ(Pixel(8, 4), 0xFF000000u);
  EXPECT_EQ(Pixel(27, 13), 0xFF000000u);
  EXPECT_EQ(Pixel(7, 4), 0xFF112233u);
  EXPECT_EQ(Pixel(28, 13), 0xFF112233u);
  EXPECT_EQ(Pixel(8, 14), 0xFF112233u);
  // The rectangle's right and bottom are exclusive, so together with the viewport only x 8 to 9
  // and y 4 to 5 turn white.
  const D3DRECT rect{0, 0, 10, 6};  // partly outside the viewport
  device_->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f);
  EXPECT_EQ(Pixel(9, 5), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(10, 5), 0xFF000000u);
  EXPECT_EQ(Pixel(5, 2), 0xFF112233u);
}

TEST_F(DeviceTest, ScreenQuadsAreClippedToTheViewport) {
  ASSERT_TRUE(device_->SetViewport({10, 10, 20, 20, 0, 1}));
  DrawQuad(0, 0, 64, 48, 0xFF00FF00);
  EXPECT_EQ(Pixel(10, 10), 0xFF00FF00u);
  EXPECT_EQ(Pixel(29, 29), 0xFF00FF00u);
  EXPECT_EQ(Pixel(9, 10), 0xFF000000u);
  EXPECT_EQ(Pixel(30, 29), 0xFF000000u);
  EXPECT_EQ(Pixel(15, 30), 0xFF000000u);
  // The quad is in target pixels, not relative to the viewport.
  DrawQuad(12, 12, 14, 14, 0xFFFF0000);
  EXPECT_EQ(Pixel(12, 12), 0xFFFF0000u);
  EXPECT_EQ(Pixel(11, 12), 0xFF00FF00u);
}

// The specular alpha is the share of the object's own colour: 0 gives the fog colour, 255 the
// vertex colour, and 128 mixes red 128 with blue 127.
TEST_F(DeviceTest, ScreenVerticesTakeTheirFogFromTheSpecularAlpha) {
  device_->SetRenderState(D3DRS_FOGENABLE, 1);
  device_->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
  device_->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  // Computed from the depth of 0.5, this range would give a factor of 0.5 for all three quads, so
  // their different colours show that it plays no part.
  device_->SetRenderState(D3DRS_FOGSTART, FloatBits(0.0f));
  device_->SetRenderState(D3DRS_FOGEND, FloatBits(1.0f));
  DrawQuad(0, 0, 4, 4, 0xFFFF0000, 0.5f, 0x00FFFFFF);  // the usual specular: fully fogged
  DrawQuad(4, 0, 8, 4, 0xFFFF0000, 0.5f, 0xFFFFFFFF);  // specular alpha 255: no fog
  DrawQuad(8, 0, 12, 4, 0xFFFF0000, 0.5f, 0x80FFFFFF);
  EXPECT_TRUE(ColorNear(Pixel(1, 1), 0xFF0000FF));
  EXPECT_TRUE(ColorNear(Pixel(5, 1), 0xFFFF0000));
  EXPECT_TRUE(ColorNear(Pixel(9, 1), 0xFF80007F));
}

// A camera at the origin looking down -z with a 90 degree field of view over the whole target.
void SetUpCamera(GraphicsDevice& d) {
  D3DXMATRIX view, projection, world;
  const D3DXVECTOR3 eye{0, 0, 0}, at{0, 0, -1}, up{0, 1, 0};
  D3DXMatrixLookAtRH(&view, &eye, &at, &up);
  // With 90 degrees of vertical view, half the visible height equals the distance, and half the
  // width is 4/3 of it. Only z from -1 to -1000 is visible.
  D3DXMatrixPerspectiveFovRH(&projection, 3.14159265f / 2, float(DeviceTest::kWidth) / DeviceTest::kHeight, 1.0f,
                             1000.0f);
  d.SetTransform(D3DTS_VIEW, view);
  d.SetTransform(D3DTS_PROJECTION, projection);
  d.SetTransform(D3DTS_WORLD, *D3DXMatrixIdentity(&world));
}

// Draws a quad facing the camera, centred on its axis. The default half size of 1000 fills the
// target up to a distance of 750, where half the visible width is 1000.
void DrawWorldQuad(GraphicsDevice& d, float z, D3DCOLOR colour, float half = 1000.0f) {
  WorldVertex v[4] = {{-half, half, z, colour, 0x00FFFFFF, 0, 0}, {half, half, z, colour, 0x00FFFFFF, 1, 0},
                      {-half, -half, z, colour, 0x00FFFFFF, 0, 1}, {half, -half, z, colour, 0x00FFFFFF, 1, 1}};
  d.SetVertexShader(kWorldVertexFormat);
  d.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(WorldVertex));
}

TEST_F(DeviceTest, WorldGeometryFogsLinearlyWithCameraDepth) {
  SetUpCamera(*device_);
  device_->SetRenderState(D3DRS_FOGENABLE, 1);
  device_->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
  device_->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  device_->SetRenderState(D3DRS_FOGSTART, FloatBits(100.0f));
  device_->SetRenderState(D3DRS_FOGEND, FloatBits(300.0f));
  const struct {
    float z;
    uint32_t expected;
  } cases[] = {{-50, 0xFFFFFFFF}, {-150, 0xFFBFBFBF}, {-200, 0xFF808080}, {-400, 0xFF000000}};
  for (const auto& c : cases) {
    DrawWorldQuad(*device_, c.z, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(32, 24), c.expected)) << "z " << c.z;
  }
}

TEST_F(DeviceTest, DepthTestKeepsTheNearerSurface) {
  SetUpCamera(*device_);
  device_->SetRenderState(D3DRS_ZENABLE, 1);
  device_->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  DrawWorldQuad(*device_, -10, 0xFFFF0000);
  DrawWorldQuad(*device_, -20, 0xFF00FF00);  // behind: hidden
  EXPECT_EQ(Pixel(32, 24), 0xFFFF0000u);
  DrawWorldQuad(*device_, -5, 0xFF0000FF);  // in front
  EXPECT_EQ(Pixel(32, 24), 0xFF0000FFu);
  device_->SetRenderState(D3DRS_ZENABLE, 0);
  DrawWorldQuad(*device_, -20, 0xFF00FF00);  // test off: drawn over
  EXPECT_EQ(Pixel(32, 24), 0xFF00FF00u);
}

TEST_F(DeviceTest, WorldUpIsTheTopOfTheTarget) {
  SetUpCamera(*device_);
  // The base lies at eye height, in the middle of the target, and the apex at height 10 and
  // distance 10 reaches the top edge. A flipped picture would swap the two reads.
  WorldVertex v[3] = {{-10, 0, -10, 0xFFFFFFFF, 0, 0, 0}, {10, 0, -10, 0xFFFFFFFF, 0, 0, 0},
                      {0, 10, -10, 0xFFFFFFFF, 0, 0, 0}};
  device_->SetVertexShader(kWorldVertexFormat);
  device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(WorldVertex));
  EXPECT_EQ(Pixel(32, 20), 0xFFFFFFFFu) << "above the centre";
  EXPECT_EQ(Pixel(32, 28), 0xFF000000u) << "below the centre";
}

TEST_F(DeviceTest, DirectionalLightShadesALitTriangle) {
  SetUpCamera(*device_);
  // Six floats, position then normal, must match the D3DFVF_XYZ | D3DFVF_NORMAL format set below.
  struct MeshVertex {
    float x, y, z, nx, ny, nz;
  };
  const MeshVertex v[3] = {{-10, -10, -10, 0, 0, 1}, {10, -10, -10, 0, 0, 1}, {0, 10, -10, 0, 0, 1}};
  const uint32_t indices[3] = {0, 1, 2};
  D3DLIGHT8 light;
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.0f, 0.5f, 0.25f, 0};
  light.Ambient = {0.25f, 0.25f, 0.25f, 0};
  // The normals point along +z, against the light, so the diffuse term has its full strength.
  light.Direction = {0, 0, -1};  // shining into the screen, onto the face
  device_->SetLight(0, light);
  device_->LightEnable(0, true);
  D3DMATERIAL8 material;
  material.Diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
  material.Ambient = material.Diffuse;
  device_->SetMaterial(material);
  device_->SetRenderState(D3DRS_LIGHTING, 1);
  device_->SetRenderState(D3DRS_AMBIENT, 0x00404040);
  device_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL);
  device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 3, 1, indices, v, sizeof(MeshVertex));
  // 0.8 * 64/255 + 0.8 * 0.25 + 0.8 * (1, 0.5, 0.25) = (1.2 clamped to 1, 0.8, 0.6)
  EXPECT_TRUE(ColorNear(Pixel(32, 22), 0xFFFFCC99));
  // Without the light, 0.8 x 64 / 255 = 0.2 remains, which is 51 (0x33). ResetStates does not
  // disable lights, so this also keeps light 0 from staying on for later tests.
  device_->LightEnable(0, false);
  device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 3, 1, indices, v, sizeof(MeshVertex));
  EXPECT_TRUE(ColorNear(Pixel(32, 22), 0xFF333333)) << "global ambient only";
}

TEST_F(DeviceTest, DegenerateDrawsAndIndicesAreIgnored) {
  DrawQuad(0, 0, 4, 4, 0xFFFFFFFF);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  const ScreenVertex v[3] = {};
  device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0, v, 32);
  // Index 7 lies past the three vertices given, so the draw has to be dropped instead of reading
  // beyond the array.
  const uint32_t bad[3] = {0, 1, 7};
  device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 3, 1, bad, v, 32);
  EXPECT_EQ(Pixel(1, 1), 0xFF000000u);
  EXPECT_EQ(device_->CreateTexture(0, 4, nullptr), nullptr);
  EXPECT_EQ(device_->CreateRenderTarget(device_->GetMaxTextureSize() + 1, 4, true), nullptr);
}

}  // namespace
}  // namespace sorvane_test
