// Meshes kept on the device: checked once when made, drawn by subset with the same pixels as the
// same data sent with every draw, and what CMesh draws through them.
#include <cstring>

#include "framework/graphics/mesh.h"
#include "platform/gl/x_mesh.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/temp_dir.h"

namespace sorvane_test {
namespace {

using namespace platform;

// Two subsets: a square of two triangles in orange and a triangle in blue beside it.
const char kTwoSubsets[] =
    "xof 0303txt 0032\n"
    "Mesh { 7; -150;-100;0;, -20;-100;0;, -20;60;0;, -150;60;0;, 20;-100;0;, 150;-100;0;, 80;90;0;;\n"
    "  2; 4;0,1,2,3;, 3;4,5,6;;\n"
    "  MeshNormals { 1; 0;0;1;; 2; 4;0,0,0,0;, 3;0,0,0;; }\n"
    "  MeshTextureCoords { 7; 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 0.5;1;; }\n"
    "  MeshMaterialList { 2; 2; 0, 1;;\n"
    "    Material { 1.0;0.5;0.0;1.0;; 0; 0;0;0;; 0;0;0;; }\n"
    "    Material { 0.0;0.25;1.0;1.0;; 0; 0;0;0;; 0.1;0.1;0.1;; } } }\n";

// Holds the parsed mesh data and a lit scene, so that a test can draw the same subsets either
// straight from this data or through a device mesh and compare the pictures.
class MeshBuffersTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    std::string error;
    ASSERT_TRUE(ParseXMesh(kTwoSubsets, &mesh_, &error)) << error;
    D3DLIGHT8 light;
    light.Diffuse = {1, 1, 1, 0};
    // The light travels toward -z and so falls on the front of both subsets, whose normals are (0,
    // 0, 1).
    light.Direction = {0.3f, -0.2f, -1};
    device()->SetLight(0, light);
    device()->LightEnable(0, true);
    device()->SetRenderState(D3DRS_LIGHTING, 1);
    device()->SetRenderState(D3DRS_AMBIENT, 0x202020);
    graphics_->SetViewport(0, 0, 640, 480);  // the default camera, eye (0, 300, 800)
    graphics_->SetBlendMode(0);
    D3DMATRIX identity;
    // With an identity world matrix the coordinates in the mesh text are world coordinates.
    device()->SetTransform(D3DTS_WORLD, *D3DXMatrixIdentity(&identity));
  }
  // Runs even when an ASSERT ends a test body early, so recording switched on there is switched
  // off here and not by the test.
  void TearDown() override {
    device()->LightEnable(0, false);
    device()->SetDrawRecording(false);
    device()->ClearDrawLog();
  }
  void UseMaterial(size_t i) {
    D3DMATERIAL8 m;
    m.Diffuse = mesh_.materials[i].diffuse;
    // Ambient takes the diffuse colour, so the grey ambient light brightens each subset in its own
    // hue.
    m.Ambient = mesh_.materials[i].diffuse;
    m.Emissive = mesh_.materials[i].emissive;
    device()->SetMaterial(m);
  }
  std::vector<uint32_t> Picture() {
    std::vector<uint32_t> p;
    EXPECT_TRUE(device()->ReadPixels(nullptr, 0, 0, 640, 480, &p));
    return p;
  }
  XMesh mesh_;
};

// Draws the subsets first with vertices and indices sent in each call, keeps that picture, then
// draws them from a device mesh under the same light and materials and compares every pixel.
TEST_F(MeshBuffersTest, RetainedSubsetsDrawWhatTheSameDataSentWithEachDrawDraws) {
  device()->SetVertexShader(mesh_.fvf);
  for (size_t i = 0; i < mesh_.subsets.size(); ++i) {
    UseMaterial(i);
    // The count is in triangles: the square's four corners become two triangles, 6 indices / 3 =
    // 2, and the blue one gives 3 / 3 = 1.
    device()->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, mesh_.vertexCount, uint32_t(mesh_.subsets[i].size() / 3),
                                     mesh_.subsets[i].data(), mesh_.vertices.data(), mesh_.stride);
  }
  const std::vector<uint32_t> sent = Picture();
  int orange = 0, blue = 0;
  // Orange is red above half with little blue, and blue is blue above half. Without these counts
  // two empty pictures would pass the comparison at the end.
  for (uint32_t p : sent) orange += ((p >> 16) & 0xFF) > 0x80 && (p & 0xFF) < 0x40, blue += (p & 0xFF) > 0x80;
  EXPECT_GT(orange, 2000);
  EXPECT_GT(blue, 1000);

  std::unique_ptr<DeviceMesh> kept =
      device()->CreateMesh(mesh_.fvf, mesh_.stride, mesh_.vertexCount, mesh_.vertices.data(), mesh_.subsets);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetSubsetCount(), 2u);
  EXPECT_EQ(kept->GetTriangleCount(0), 2u);
  EXPECT_EQ(kept->GetTriangleCount(1), 1u);
  // Wipes the first picture, which would otherwise still be there to match if the mesh drew
  // nothing.
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  device()->SetVertexShader(kScreenVertexFormat);  // drawing a mesh takes the mesh's own format
  for (uint32_t i = 0; i < kept->GetSubsetCount(); ++i) {
    UseMaterial(i);
    device()->DrawMeshSubset(*kept, i);
  }
  // The format was changed just before the loop, so it can only be the mesh's again if
  // DrawMeshSubset set it.
  EXPECT_EQ(device()->GetVertexShader(), mesh_.fvf);
  EXPECT_TRUE(Picture() == sent) << "the same pixels either way";
}

TEST_F(MeshBuffersTest, MeshesAreCheckedWhenMade) {
  // Three vertices at the widest stride used, 32 bytes; rows with stride 12 need only the first
  // 36. Zeros will do, as nothing is drawn.
  const std::vector<uint8_t> vertices(3 * 32, 0);
  // One bad subset refuses the whole mesh: with 3 vertices the highest index is 2, so {0, 1, 3}
  // fails although {0, 1, 2} before it is good. Leftover indices are dropped, 4 / 3 = 1 triangle,
  // and an empty subset counts 0. Position and normal take 12 + 12 = 24 bytes, more than a stride
  // of 12.
  struct Case {
    const char* what;
    uint32_t fvf, stride, vertexCount;
    std::vector<std::vector<uint32_t>> subsets;
    bool made;
    uint32_t triangles;  // of subset 0 when made
  } const cases[] = {
      {"a triangle", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32, 3, {{0, 1, 2}}, true, 1},
      {"an index past the vertices", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32, 3, {{0, 1, 2}, {0, 1, 3}}, false, 0},
      {"a count that is no multiple of three", D3DFVF_XYZ, 12, 3, {{0, 1, 2, 0}}, true, 1},
      {"an empty subset", D3DFVF_XYZ, 12, 3, {{}}, true, 0},
      {"a stride too short for the format", D3DFVF_XYZ | D3DFVF_NORMAL, 12, 3, {{0, 1, 2}}, false, 0},
      {"no position", D3DFVF_DIFFUSE, 32, 3, {{0, 1, 2}}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto mesh = device()->CreateMesh(c.fvf, c.stride, c.vertexCount, vertices.data(), c.subsets);
    ASSERT_EQ(mesh != nullptr, c.made);
    if (mesh) {
      EXPECT_EQ(mesh->GetTriangleCount(0), c.triangles);
    }
  }
  // The arguments of the next call are valid in themselves, so a null result comes from the failed
  // allocation.
  device()->SetAllocationFailure(true);
  EXPECT_EQ(device()->CreateMesh(D3DFVF_XYZ, 12, 3, vertices.data(), {{0, 1, 2}}), nullptr)
      << "buffers the driver cannot allocate";
  // Reached even if the check above fails, because EXPECT does not leave the test.
  device()->SetAllocationFailure(false);
}

TEST_F(MeshBuffersTest, ALoadedMeshDrawsItsSubsetsFromTheKeptBuffers) {
  testsupport::TempDir dir;
  dir.Write("two.x", std::string(kTwoSubsets));
  CMesh mesh(graphics_);
  testsupport::AsProgramDirectory current(dir);
  ASSERT_EQ(mesh.Load(dir.internal() + "two.x"), 1);
  // Switched on after Load, so the log holds the two Draw calls alone: 2 draws of 2 subsets make 4
  // records.
  device()->SetDrawRecording(true);
  mesh.Draw(0, 0, 0, 1, 1, 1, 0, 0, 0);
  mesh.Draw(0, 0, 0, 1, 1, 1, 0, 0, 0);
  const std::vector<DrawRecord>& log = device()->GetDrawLog();
  ASSERT_EQ(log.size(), 4u) << "one call per subset and draw, no vertices sent";
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].kind, DrawRecord::kMeshSubset);
    // One device mesh serves both subsets and both draws; a mesh made anew for each Draw would
    // show here.
    EXPECT_EQ(log[i].mesh, log[0].mesh);
    // Subsets are drawn in order within each Draw, so the records run 0, 1, 0, 1 with 2, 1, 2, 1
    // triangles.
    EXPECT_EQ(log[i].subset, i % 2);
    EXPECT_EQ(log[i].primitiveCount, i % 2 == 0 ? 2u : 1u);
    EXPECT_TRUE(log[i].accepted);
    EXPECT_TRUE(log[i].vertices.empty());
  }
  // The orange square's material shows on the left, the blue triangle's on the right.
  const uint32_t left = Pixel(250, 250), right = Pixel(400, 260);
  EXPECT_GT((left >> 16) & 0xFF, 0x80u) << std::hex << left;
  EXPECT_GT(right & 0xFF, 0x80u) << std::hex << right;
}

}  // namespace
}  // namespace sorvane_test
