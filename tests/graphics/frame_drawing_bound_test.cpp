// What a frame may queue for the driver: the pixels its triangles cover and their vertices, counted
// from the frame's start, and past the bound the draws cut to what fits and then dropped until the
// next frame; outside a frame nothing is counted. Shown on the bound alone and on the device's
// picture (additive quads of one step each: a pixel's value is the number of quads drawn on it).
#include "platform/gl/frame_drawing_bound.h"

#include <cmath>
#include <limits>
#include <vector>

#include "framework/graphics/blend_mode.h"
#include "tests/graphics/graphics_fixture.h"

namespace sorvane_test {
namespace {

using namespace platform;
using Bound = FrameDrawingBound;

constexpr uint64_t kScreen = 640 * 480;
const Bound::Area kArea{0, 0, 640, 480};

// Triangle-list quads of the rectangle, six vertices each.
std::vector<ScreenVertex> Quads(int count, float left, float top, float right, float bottom) {
  std::vector<ScreenVertex> v;
  for (int i = 0; i < count; ++i)
    for (const auto& [x, y] : {std::pair{left, top}, {right, top}, {left, bottom}, {right, top}, {right, bottom},
                               {left, bottom}})
      v.push_back({x, y, 0.5f, 1.0f, 0xFF010101, 0, 0, 0});
  return v;
}

uint32_t Admit(Bound& bound, const std::vector<ScreenVertex>& v, D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST) {
  return bound.Admit(type, v.data(), sizeof(ScreenVertex), uint32_t(v.size()), nullptr, kArea);
}

TEST(FrameDrawingBound, CountsThePixelsTrianglesCoverInsideTheViewport) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float left, top, right, bottom;
    uint64_t fill;
  };
  // Each of a quad's two triangles counts its own area, at most its bounding box's part inside.
  const Case cases[] = {
      {"the whole screen", 0, 0, 640, 480, kScreen},
      {"a 16 x 16 sprite", 100, 100, 116, 116, 256},
      {"half of it off the screen", -8, 100, 8, 116, 2 * 128},
      {"wholly off the screen", 700, 100, 900, 200, 0},
      {"far larger than the screen", -1e9f, -1e9f, 1e9f, 1e9f, 2 * kScreen},
      {"of no finite size", -kInf, -kInf, kInf, kInf, 2 * kScreen},
      {"at no place", kNan, kNan, kNan, kNan, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bound bound;
    bound.Begin();
    EXPECT_EQ(Admit(bound, Quads(1, c.left, c.top, c.right, c.bottom)), 6u);
    EXPECT_EQ(bound.Fill(), c.fill);
    EXPECT_EQ(bound.Vertices(), 6u);
    EXPECT_FALSE(bound.Full());
  }
}

TEST(FrameDrawingBound, PastTheBoundADrawIsCutToItsLeadingTrianglesAndTheFrameDrawsNoMore) {
  const uint64_t screens = Bound::kFillPixels / kScreen;
  Bound bound;
  // Outside a frame nothing is counted or cut.
  const std::vector<ScreenVertex> many = Quads(int(screens) + 50, 0, 0, 640, 480);
  EXPECT_EQ(Admit(bound, many), many.size());
  EXPECT_EQ(bound.Fill(), 0u);

  bound.Begin();
  EXPECT_EQ(Admit(bound, Quads(10, 0, 0, 640, 480)), 60u);
  // Cut to the triangles that fit (each of a quad's two covers half the screen).
  EXPECT_EQ(Admit(bound, many), (screens - 10) * 6);
  EXPECT_TRUE(bound.Full());
  EXPECT_EQ(bound.Fill(), screens * kScreen);
  EXPECT_EQ(Admit(bound, Quads(1, 0, 0, 1, 1)), 0u) << "nothing more this frame, however small";
  EXPECT_FALSE(bound.AdmitWhole(0, 1));
  bound.End();
  EXPECT_EQ(Admit(bound, many), many.size()) << "after the frame";
  bound.Begin();
  EXPECT_FALSE(bound.Full());
  EXPECT_EQ(Admit(bound, Quads(1, 0, 0, 640, 480)), 6u) << "a new frame";

  // A strip: its vertices up to the last triangle that fits.
  bound.Begin();
  std::vector<ScreenVertex> strip;
  for (uint64_t i = 0; i < screens + 10; ++i) {
    const float x = i % 2 ? 640.0f : 0.0f;
    strip.push_back({x, 0, 0.5f, 1, 0, 0, 0, 0});
    strip.push_back({x, 480, 0.5f, 1, 0, 0, 0, 0});
  }
  // Each triangle of this strip covers half the screen, at most that of its box.
  const uint32_t admitted = Admit(bound, strip, D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(admitted, 2 * screens + 2);
  EXPECT_TRUE(bound.Full());

  // Vertices alone: a flood of points stops at the vertex bound.
  bound.Begin();
  EXPECT_TRUE(bound.AdmitWhole(0, Bound::kVertices));
  EXPECT_FALSE(bound.AdmitWhole(0, 1));
}

TEST_F(GraphicsTest, AFramesDrawsPastItsBoundAreDroppedUntilTheNextFrame) {
  const std::vector<ScreenVertex> quad = Quads(1, 0, 0, 640, 480);
  device()->SetTexture(0, nullptr);
  graphics_->SetBlendMode(kBlendAdd);
  auto drawQuads = [&](int count) {
    device()->SetVertexShader(kScreenVertexFormat);
    for (int i = 0; i < count; ++i) device()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), sizeof(ScreenVertex));
  };
  const int screens = int(Bound::kFillPixels / kScreen);
  graphics_->BeginScene();
  const int room = int((Bound::kFillPixels - device()->GetFrameBound().Fill()) / kScreen);
  ASSERT_GT(room, screens - 4) << "the frame's start clears a screen or so";
  graphics_->SetBlendMode(kBlendAdd);
  drawQuads(room + 40);
  EXPECT_TRUE(device()->GetFrameBound().Full());
  EXPECT_EQ(Pixel(320, 240) & 0xFF, uint32_t(room)) << "each quad adds one";
  // The frame's end still puts it on the screen, and the next frame draws again.
  graphics_->EndScene();
  graphics_->BeginScene();
  graphics_->SetBlendMode(kBlendAdd);
  drawQuads(3);
  EXPECT_FALSE(device()->GetFrameBound().Full());
  EXPECT_EQ(Pixel(100, 100) & 0xFF, 3u);
  graphics_->EndScene();
  // Outside every frame (the tests' own drawing) nothing is cut.
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  graphics_->SetBlendMode(kBlendAdd);
  drawQuads(screens + 20);
  EXPECT_EQ(Pixel(320, 240) & 0xFF, uint32_t(screens + 20) & 0xFF);
}

}  // namespace
}  // namespace sorvane_test
