// The device's draw log: what each draw call recorded (vertices, texture, states) compared with the
// quads the drawing operations build, and the recording and submission switches.
#include "framework/graphics/sprite_list.h"
#include "tests/graphics/graphics_fixture.h"

namespace sorvane_test {
namespace {

using namespace platform;

::testing::AssertionResult SameVertex(const ScreenVertex& a, const ScreenVertex& b) {
  // The floats are compared with plain ==, without a tolerance, so a match needs both sides to
  // come out of the same arithmetic. A NaN in either vertex makes the comparison fail.
  if (a.x == b.x && a.y == b.y && a.z == b.z && a.rhw == b.rhw && a.diffuse == b.diffuse &&
      a.specular == b.specular && a.u == b.u && a.v == b.v)
    return ::testing::AssertionSuccess();
  // rhw, diffuse and specular are compared but not printed. If the two printed lists look the
  // same, the difference is in one of those three or below the printed precision.
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.u << ", " << a.v
                                       << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", " << b.u << ", "
                                       << b.v << ")";
}

// Each test starts with an empty log and recording on. The device belongs to the whole suite, so
// whatever a test does to the log or the two switches has to be undone in TearDown.
class DrawLogTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    cells_ = AddPixels("cells", 64, 32, std::vector<uint32_t>(64 * 32, 0xFFFFFFFF));
    // The log is emptied and recording turned on only after the texture exists, so the exact
    // record counts the tests expect cover their own calls alone.
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
  }
  void TearDown() override {
    // Both switches go back to recording off and submission on, because a test may end with either
    // one changed. The switch test, for one, ends with both off.
    device()->SetDrawRecording(false);
    device()->SetDrawSubmission(true);
    device()->ClearDrawLog();
    // The texture goes last: records keep a device texture pointer, and the log that holds them
    // has just been emptied.
    manager_->DeleteTexture("cells");
  }
  // Fully opaque white, 64 x 32 texels. The manager owns it, so the pointer is good only until
  // TearDown deletes the texture by name.
  CTexture* cells_ = nullptr;
};

TEST_F(DrawLogTest, ASingleQuadIsTheCentredQuadSnappedToPixelCentres) {
  graphics_->SetBlendMode(1);
  graphics_->SetTextureFilter(6);
  // The fractional position gives the snapping to pixel centres something to change.
  cells_->DrawRotated(16, 0, 31, 16, 100.7f, 50.2f, 0.5f, 2, 1, 0, 0, 30, 0x80FF0000, 0xFFFFFF);
  ASSERT_EQ(device()->GetDrawLog().size(), 1u);
  const DrawRecord& r = device()->GetDrawLog()[0];
  EXPECT_EQ(r.kind, DrawRecord::kPrimitiveUP);
  EXPECT_EQ(r.type, D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(r.primitiveCount, 2u);
  EXPECT_TRUE(r.accepted);
  ScreenVertex expected[4];
  // The expected corners come from the same quad helpers with the same arguments, followed by the
  // snap. The test therefore pins which steps the draw takes and in what order, not the geometry
  // of the helpers themselves.
  quad::BuildCentred(expected, *cells_, 16, 0, 31, 16, 100.7f, 50.2f, 0.5f, 2, 1, 0, 0, 30, 0x80FF0000, 0xFFFFFF);
  quad::SnapToPixelCentres(expected);
  const std::vector<ScreenVertex> v = r.ScreenVertices();
  ASSERT_EQ(v.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(SameVertex(v[i], expected[i])) << "corner " << i;
  EXPECT_TRUE(r.WorldVertices().empty()) << "screen vertices are not world vertices";
  // Stage 0 and the blend states of mode 1 with linear filtering.
  EXPECT_EQ(r.texture, cells_->GetDeviceTexture());
  EXPECT_EQ(r.textureWidth, 64);
  // Modulate multiplies the two alpha arguments. With diffuse as the second, the 0x80 alpha of the
  // draw colour reaches the blend.
  EXPECT_EQ(r.alphaOp, uint32_t{D3DTOP_MODULATE});
  EXPECT_EQ(r.alphaArg2, uint32_t{D3DTA_DIFFUSE});
  EXPECT_EQ(r.srcBlend, uint32_t{D3DBLEND_SRCALPHA});
  EXPECT_EQ(r.destBlend, uint32_t{D3DBLEND_INVSRCALPHA});
  EXPECT_EQ(r.alphaTestEnable, 1u);
  EXPECT_EQ(r.alphaFunc, uint32_t{D3DCMP_GREATER});
  EXPECT_EQ(r.magFilter, uint32_t{D3DTEXF_LINEAR});
  EXPECT_EQ(r.minFilter, uint32_t{D3DTEXF_LINEAR});
  EXPECT_EQ(r.addressU, uint32_t{D3DTADDRESS_WRAP});
}

TEST_F(DrawLogTest, ABatchIsOneTriangleListOfItsQuadsInAddingOrder) {
  graphics_->SetBlendMode(2);
  CSpriteList batch(graphics_);
  batch.SetTexture("cells");
  // The two sprites differ in position and roll, so a batch that swapped them would fail the
  // vertex comparison.
  const float xs[2] = {40.25f, 300.5f}, rolls[2] = {0, 45};
  for (int i = 0; i < 2; ++i)
    batch.AddSprite(0, 16, 15, 32, xs[i], 60, 0.5f, 1, 1.5f, 0, 0, rolls[i], 0xFF00FF00, 0xFFFFFF);
  batch.Draw();
  ASSERT_EQ(device()->GetDrawLog().size(), 1u);
  const DrawRecord& r = device()->GetDrawLog()[0];
  EXPECT_EQ(r.type, D3DPT_TRIANGLELIST);
  // Two quads of two triangles each make 4 primitives, and a list shares no vertices, hence the 4
  // * 3 = 12 vertices expected below.
  EXPECT_EQ(r.primitiveCount, 4u);
  EXPECT_EQ(r.srcBlend, uint32_t{D3DBLEND_ONE});
  EXPECT_EQ(r.destBlend, uint32_t{D3DBLEND_ONE});
  // Select-arg-1 passes the first alpha argument through and ignores the second, unlike the
  // modulate of mode 1.
  EXPECT_EQ(r.alphaOp, uint32_t{D3DTOP_SELECTARG1});
  const std::vector<ScreenVertex> v = r.ScreenVertices();
  ASSERT_EQ(v.size(), 12u);
  // Corner numbers of a quad in the order the list stores them: triangle 0, 1, 2 and then 3, 2, 1,
  // sharing the edge between corners 1 and 2. For the second quad, v[9] is q = 1, i = 3 and must
  // equal its corner 3.
  static constexpr int kOrder[6] = {0, 1, 2, 3, 2, 1};
  for (int q = 0; q < 2; ++q) {
    ScreenVertex expected[4];  // batched sprites are not snapped
    quad::BuildCentred(expected, *cells_, 0, 16, 15, 32, xs[q], 60, 0.5f, 1, 1.5f, 0, 0, rolls[q], 0xFF00FF00,
                       0xFFFFFF);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(SameVertex(v[q * 6 + i], expected[kOrder[i]])) << q << ", " << i;
  }
  // A call of 0 primitives is recorded too; the device draws nothing for it.
  device()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0, batch.GetVertices().data(), sizeof(ScreenVertex));
  // The log counts calls, not what was drawn, so a reader of the log has to look at the accepted
  // flag as well.
  ASSERT_EQ(device()->GetDrawLog().size(), 2u);
  EXPECT_EQ(device()->GetDrawLog()[1].primitiveCount, 0u);
  EXPECT_FALSE(device()->GetDrawLog()[1].accepted);
}

TEST_F(DrawLogTest, RecordingAndSubmissionAreIndependentSwitches) {
  graphics_->SetBlendMode(0);
  struct Case {
    bool record, submit;
  };
  // All four combinations run on the same device, so each case sets both switches itself and
  // relies on nothing from the one before.
  for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(::testing::Message() << "record " << c.record << ", submit " << c.submit);
    // Black again before each draw, so white at (15, 15) can only come from this case's rectangle.
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
    // Without this the third case would still find the second case's record and count 2 instead of
    // 1.
    device()->ClearDrawLog();
    device()->SetDrawRecording(c.record);
    device()->SetDrawSubmission(c.submit);
    cells_->DrawRect(0, 0, 64, 32, 10, 10, 20, 20, 0xFFFFFFFF, 0xFFFFFF);
    // The picture depends on submission alone and the log on recording alone; the third case
    // records a draw that never reaches the target.
    EXPECT_EQ(Pixel(15, 15), c.submit ? 0xFFFFFFFFu : 0xFF000000u);
    EXPECT_EQ(device()->GetDrawLog().size(), c.record ? 1u : 0u);
  }
}

TEST_F(DrawLogTest, IndexedCallsKeepTheirIndicesAndRefusedCallsAreMarked) {
  graphics_->SetBlendMode(0);
  const WorldVertex quad[4] = {{-1, 1, 0, 0xFFFFFFFF, 0, 0, 0},
                               {1, 1, 0, 0xFFFFFFFF, 0, 1, 0},
                               {-1, -1, 0, 0xFFFFFFFF, 0, 0, 1},
                               {1, -1, 0, 0xFFFFFFFF, 0, 1, 1}};
  // The lists differ only in their last index, 3 against 7, so that index alone decides whether
  // the call is accepted.
  const uint32_t good[6] = {0, 1, 2, 2, 1, 3}, bad[6] = {0, 1, 2, 2, 1, 7};
  device()->SetTexture(0, nullptr);
  device()->SetVertexShader(kWorldVertexFormat);
  device()->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 4, 2, good, quad, sizeof(WorldVertex));
  device()->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 4, 2, bad, quad, sizeof(WorldVertex));
  ASSERT_EQ(device()->GetDrawLog().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const DrawRecord& r = device()->GetDrawLog()[i];
    EXPECT_EQ(r.kind, DrawRecord::kIndexedPrimitiveUP);
    EXPECT_EQ(r.texture, nullptr);
    // This is the vertex count passed to the call, not the number of indices, which is 6.
    EXPECT_EQ(r.vertexCount, 4u);
    const std::vector<WorldVertex> v = r.WorldVertices();
    ASSERT_EQ(v.size(), 4u);
    // Corner 3 is the last of the four vertices, so its x and v show that the copy reaches the end
    // of the array.
    EXPECT_EQ(v[3].x, 1.0f);
    EXPECT_EQ(v[3].v, 1.0f);
    // The refused call keeps its list as it was given, the 7 included, so the log shows what was
    // wrong with it.
    EXPECT_EQ(r.indices, std::vector<uint32_t>(i == 0 ? good : bad, (i == 0 ? good : bad) + 6));
  }
  EXPECT_TRUE(device()->GetDrawLog()[0].accepted);
  EXPECT_FALSE(device()->GetDrawLog()[1].accepted) << "index 7 lies past the four vertices";
}

}  // namespace
}  // namespace sorvane_test
