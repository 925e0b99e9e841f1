// The ".x" reader on small text files, and one lit mesh triangle drawn through CMesh.
#include <cstring>

#include "framework/graphics/mesh.h"
#include "platform/gl/x_mesh.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/temp_dir.h"

namespace sorvane_test {
namespace {

using namespace platform;

const char kQuad[] = R"(xof 0303txt 0032
template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; FLOAT y; FLOAT z; }
// a quad in a frame moved by (10, 0, 0), two materials, the second by reference
Material Blue { 0.0;0.0;1.0;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
Frame Root {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }
  Mesh Quad {
    5;
    0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;, 5.0;5.0;5.0;;
    2;
    4;0,1,2,3;,
    3;0,1,4;;
    MeshNormals { 1; 0.0;0.0;1.0;; 2; 4;0,0,0,0;, 3;0,0,0;; }
    MeshTextureCoords { 5; 0.0;0.0;, 1.0;0.0;, 1.0;1.0;, 0.0;1.0;, 0.5;0.5;; }
    MeshMaterialList {
      2; 2; 0, 1;;
      Material { 1.0;0.5;0.25;1.0;; 0.0; 0.0;0.0;0.0;; 0.1;0.2;0.3;; TextureFilename { "tex\\quad.png"; } }
      { Blue }
    }
  }
}
)";

struct V {
  float x, y, z, nx, ny, nz, u, v;
};

TEST(XMesh, ReadsFramesFacesNormalsCoordinatesAndMaterials) {
  XMesh mesh;
  std::string error;
  ASSERT_TRUE(ParseXMesh(kQuad, &mesh, &error)) << error;
  EXPECT_EQ(mesh.fvf, uint32_t{D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1});
  ASSERT_EQ(mesh.stride, sizeof(V));
  ASSERT_EQ(mesh.vertexCount, 7u);  // the quad's four corners and the triangle's three
  ASSERT_EQ(mesh.materials.size(), 2u);
  EXPECT_EQ(mesh.materials[0].diffuse.g, 0.5f);
  EXPECT_EQ(mesh.materials[0].emissive.b, 0.3f);
  EXPECT_EQ(mesh.materials[0].textureFile, "tex\\\\quad.png") << "kept as written";
  EXPECT_EQ(mesh.materials[1].diffuse.b, 1.0f);
  EXPECT_EQ(mesh.materials[1].power, 5.0f);
  // The quad becomes a fan of two triangles in subset 0; the triangle is subset 1.
  EXPECT_EQ(mesh.subsets[0], (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(mesh.subsets[1], (std::vector<uint32_t>{4, 5, 6}));
  V v[7];
  std::memcpy(v, mesh.vertices.data(), sizeof v);
  EXPECT_EQ(v[1].x, 11.0f) << "the frame's translation is applied";
  EXPECT_EQ(v[2].u, 1.0f);
  EXPECT_EQ(v[2].v, 1.0f);
  EXPECT_EQ(v[6].x, 15.0f);
  EXPECT_EQ(v[6].nz, 1.0f);
}

TEST(XMesh, RefusesBinaryBrokenAndOutOfRangeFiles) {
  XMesh mesh;
  std::string error;
  EXPECT_FALSE(ParseXMesh("xof 0303bin 0032\x01\x02", &mesh, &error));
  EXPECT_FALSE(ParseXMesh("xof 0303tzip0032 junk", &mesh, &error));
  EXPECT_FALSE(ParseXMesh("not a mesh at all", &mesh, &error));
  EXPECT_FALSE(ParseXMesh("xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }", &mesh, &error));
  EXPECT_NE(error.find("range"), std::string::npos);
  EXPECT_FALSE(ParseXMesh("xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;", &mesh, &error));
  EXPECT_FALSE(ParseXMesh("xof 0303txt 0032\nFrame { }", &mesh, &error)) << "no mesh";
  EXPECT_EQ(mesh.vertexCount, 0u);
  std::string nested = "xof 0303txt 0032\n";
  for (int i = 0; i < 100000; ++i) nested += "Frame {";
  EXPECT_FALSE(ParseXMesh(nested, &mesh, &error)) << "deep nesting is refused, not a stack overflow";
}

TEST(XMesh, VertexColoursAddTheDiffuseComponent) {
  XMesh mesh;
  ASSERT_TRUE(ParseXMesh("xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
                         "MeshVertexColors { 1; 1; 1.0;0.0;0.0;1.0;;; } }",
                         &mesh));
  EXPECT_EQ(mesh.fvf, uint32_t{D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1});
  uint32_t colour = 0;
  std::memcpy(&colour, mesh.vertices.data() + mesh.stride + 24, 4);
  EXPECT_EQ(colour, 0xFFFF0000u);
  std::memcpy(&colour, mesh.vertices.data() + 24, 4);
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  EXPECT_EQ(mesh.materials.size(), 1u) << "a mesh without materials gets a white one";
}

TEST_F(GraphicsTest, LitMeshTriangleTakesItsMaterialColour) {
  testsupport::TempDir dir;
  dir.Write("tri.x", std::string("xof 0303txt 0032\nMesh { 3; -100;-100;0;, 100;-100;0;, 0;100;0;; 1; 3;0,1,2;;\n"
                                 "MeshNormals { 1; 0;0;1;; 1; 3;0,0,0;; }\n"
                                 "MeshMaterialList { 1; 1; 0;; Material { 1.0;0.5;0.0;1.0;; 0; 0;0;0;; 0;0;0;; } } }"));
  CMesh mesh(graphics_);
  ASSERT_EQ(mesh.Load(dir.internal() + "tri.x"), 1);
  EXPECT_EQ(mesh.GetMaterialCount(), 1);
  D3DLIGHT8 light;
  light.Diffuse = {1, 1, 1, 0};
  light.Direction = {0, 0, -1};
  device()->SetLight(0, light);
  device()->LightEnable(0, true);
  device()->SetRenderState(D3DRS_LIGHTING, 1);
  device()->SetRenderState(D3DRS_AMBIENT, 0);
  // The default camera: eye (0, 300, 800) looking at the origin.
  graphics_->SetViewport(0, 0, 640, 480);
  graphics_->SetBlendMode(0);
  mesh.Draw(0, 0, 0, 1, 1, 1, 0, 0, 0);
  const uint32_t centre = Pixel(320, 240);
  // Lambert term: the face normal (0, 0, 1) against the light (0, 0, -1) gives 1.
  EXPECT_TRUE(ColorNear(centre, 0xFFFF8000)) << std::hex << centre;
  EXPECT_EQ(Pixel(5, 5), 0xFF000000u);
  device()->LightEnable(0, false);
  CMesh missing(graphics_);
  EXPECT_EQ(missing.Load(dir.internal() + "nothing.x"), 0);
  missing.Draw(0, 0, 0, 1, 1, 1, 0, 0, 0);  // draws nothing, does not fail
}

}  // namespace
}  // namespace sorvane_test
