// The ".x" reader on small text files, and one lit mesh triangle drawn through CMesh.
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/graphics/mesh.h"
#include "platform/gl/x_mesh.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/peak_memory.h"
#include "tests/support/temp_dir.h"

namespace sorvane_test {
namespace {

using namespace platform;

// Face 0 is a four-corner polygon and face 1 a triangle that reuses file vertices 0 and 1, so one
// text exercises both fan splitting and corner duplication. Vertex 4 at (5, 5, 5) belongs to the
// triangle alone. The face list "0, 1" gives each face its own material, one written inline and
// one named in braces.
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

// Mirrors the vertex layout without a colour: position, normal, then one pair of texture
// coordinates, eight floats or 32 bytes. The member order must follow the FVF order, because the
// vertices are copied into it byte for byte.
struct V {
  float x, y, z, nx, ny, nz, u, v;
};

TEST(XMesh, ReadsFramesFacesNormalsCoordinatesAndMaterials) {
  XMesh mesh;
  std::string error;
  ASSERT_TRUE(ParseXMesh(kQuad, &mesh, &error)) << error;
  EXPECT_EQ(mesh.fvf, uint32_t{D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1});
  // Both this check and the vertex count are ASSERTs because the memcpy below reads 7 * sizeof(V)
  // bytes and relies on them.
  ASSERT_EQ(mesh.stride, sizeof(V));
  ASSERT_EQ(mesh.vertexCount, 7u);  // the quad's four corners and the triangle's three
  ASSERT_EQ(mesh.materials.size(), 2u);
  EXPECT_EQ(mesh.materials[0].diffuse.g, 0.5f);
  EXPECT_EQ(mesh.materials[0].emissive.b, 0.3f);
  // The raw string holds two backslashes, and so does this escaped literal: the reader does not
  // fold them into one.
  EXPECT_EQ(mesh.materials[0].textureFile, "tex\\\\quad.png") << "kept as written";
  // The position in the mesh's material list decides the index, not the order of declaration: Blue
  // stands first in the text but is material 1.
  EXPECT_EQ(mesh.materials[1].diffuse.b, 1.0f);
  EXPECT_EQ(mesh.materials[1].power, 5.0f);
  // The quad becomes a fan of two triangles in subset 0; the triangle is subset 1.
  EXPECT_EQ(mesh.subsets[0], (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  // Vertices are written out per face corner, not shared, so the triangle 0, 1, 4 gets new
  // vertices 4, 5 and 6 after the quad's 0 to 3.
  EXPECT_EQ(mesh.subsets[1], (std::vector<uint32_t>{4, 5, 6}));
  V v[7];
  std::memcpy(v, mesh.vertices.data(), sizeof v);
  EXPECT_EQ(v[1].x, 11.0f) << "the frame's translation is applied";
  EXPECT_EQ(v[2].u, 1.0f);
  EXPECT_EQ(v[2].v, 1.0f);
  // Output vertex 6 is the triangle's third corner, file vertex 4: x = 5 + 10 from the frame.
  EXPECT_EQ(v[6].x, 15.0f);
  EXPECT_EQ(v[6].nz, 1.0f);
}

// One mesh object goes through every refusal here, so the vertex count check also shows that the
// failed parses before it left no vertices behind.
TEST(XMesh, RefusesBinaryBrokenAndOutOfRangeFiles) {
  XMesh mesh;
  std::string error;
  EXPECT_FALSE(ParseXMesh("xof 0303bin 0032\x01\x02", &mesh, &error));
  EXPECT_FALSE(ParseXMesh("xof 0303tzip0032 junk", &mesh, &error));
  EXPECT_FALSE(ParseXMesh("not a mesh at all", &mesh, &error));
  // The face names vertex 7 where only 0 to 2 exist. The error text is checked too, so that a
  // refusal for some other reason does not pass.
  EXPECT_FALSE(ParseXMesh("xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }", &mesh, &error));
  EXPECT_NE(error.find("range"), std::string::npos);
  EXPECT_FALSE(ParseXMesh("xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;", &mesh, &error));
  EXPECT_FALSE(ParseXMesh("xof 0303txt 0032\nFrame { }", &mesh, &error)) << "no mesh";
  EXPECT_EQ(mesh.vertexCount, 0u);
  std::string nested = "xof 0303txt 0032\n";
  // None of these frames is closed, so the text is invalid at any depth; what counts is that the
  // parser returns false instead of running out of stack.
  for (int i = 0; i < 100000; ++i) nested += "Frame {";
  EXPECT_FALSE(ParseXMesh(nested, &mesh, &error)) << "deep nesting is refused, not a stack overflow";
}

// Template declarations as exporters write them: arrays, GUIDs, open and restricted templates.
const char kTemplates[] = R"(
template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; FLOAT y; FLOAT z; }
template MeshFace { <3D82AB5F-62DA-11cf-AB39-0020AF71E433> DWORD nFaceVertexIndices;
  array DWORD faceVertexIndices[nFaceVertexIndices]; }
template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD nVertices; array Vector vertices[nVertices];
  DWORD nFaces; array MeshFace faces[nFaces]; [...] }
template MeshMaterialList { <F6F23F42-7686-11cf-8F52-0040333594A3> DWORD nMaterials; DWORD nFaceIndexes;
  array DWORD faceIndexes[nFaceIndexes]; [Material <3D82AB4D-62DA-11cf-AB39-0020AF71E433>] }
Header { 1; 0; 1; }
AnimTicksPerSecond { 4800; }
)";

// The path is taken from SORVANE_SOURCE_DIR, or from the current directory when the variable is
// not set.
std::string ReadSource(const std::string& relative) {
  const char* root = std::getenv("SORVANE_SOURCE_DIR");
  return testsupport::ReadFileBytes(std::string(root ? root : ".") + "/" + relative);
}

TEST(XMesh, TemplateDeclarationsAndUnknownObjectsAreSkippedAsText) {
  // Each file reads the same with template declarations and unknown objects put before its data.
  const std::string files[] = {kQuad, ReadSource("tests/fuzz/corpus/x_mesh/frame_quad.x"),
                               ReadSource("tests/fuzz/corpus/x_mesh/triangle.x")};
  for (const std::string& plain : files) {
    // Stops on a corpus file that came back empty, and keeps substr(16) below within the string.
    ASSERT_GT(plain.size(), 16u);
    XMesh expected, mesh;
    std::string error;
    ASSERT_TRUE(ParseXMesh(plain, &expected, &error)) << error;
    // The header "xof 0303txt 0032" is exactly 16 characters and has to stay first, so the
    // declarations are inserted right behind it.
    const std::string withTemplates = plain.substr(0, 16) + kTemplates + plain.substr(16);
    // The inserted text has template blocks named Mesh and MeshMaterialList; taken for real
    // objects, they would put words where counts are expected.
    ASSERT_TRUE(ParseXMesh(withTemplates, &mesh, &error)) << error;
    EXPECT_EQ(mesh.vertexCount, expected.vertexCount);
    EXPECT_EQ(mesh.vertices, expected.vertices);
    EXPECT_EQ(mesh.subsets, expected.subsets);
    EXPECT_EQ(mesh.materials.size(), expected.materials.size());
  }

  // A file written here the way exporters write them: templates first, unknown objects inside the
  // frame, the mesh and the material, one with braces and brackets inside its strings.
  XMesh mesh;
  std::string error;
  ASSERT_TRUE(ParseXMesh(ReadSource("tests/fuzz/corpus/x_mesh/templates_and_unknown_objects.x"), &mesh, &error))
      << error;
  EXPECT_EQ(mesh.vertexCount, 6u) << "two triangles";
  ASSERT_EQ(mesh.materials.size(), 1u);
  EXPECT_EQ(mesh.materials[0].diffuse.r, 0.5f);
  EXPECT_EQ(mesh.materials[0].power, 8.0f);
  EXPECT_EQ(mesh.subsets[0].size(), 6u);

  // An unknown object that never closes is still an error.
  EXPECT_FALSE(ParseXMesh("xof 0303txt 0032\ntemplate Mesh { [...] ", &mesh, &error));
  // The only closing brace is inside a quoted string, so it does not end the object and the text
  // runs out first.
  EXPECT_FALSE(ParseXMesh("xof 0303txt 0032\nUnknown { \"}\" ", &mesh, &error));
}

TEST(XMesh, CountsTheTextCannotHoldAllocateNothing) {
  // Each small file declares about 16 million elements; sizing the lists by them took hundreds of
  // megabytes before one element was read.
  const char* files[] = {
      "xof 0303txt 0032\nMesh { 16777215; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }",
      "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 16777215; 3;0,1,2;; }",
      "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 16777215; 0;0;1;; } }",
      "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 16777215; 3;0,0,0;; } }",
      "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshTextureCoords { 16777215; 0;0;; } }",
      "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 16777215; 0;; } }",
  };
  for (const char* text : files) {
    // A fresh mesh for each text, so that storage kept from an earlier one cannot hide an
    // allocation.
    XMesh mesh;
    std::string error;
    const int64_t growth = testsupport::PeakMemoryGrowthKb([&] { ParseXMesh(text, &mesh, &error); });
    EXPECT_GE(growth, 0) << text;
    // The limit is 16 MB. Room for 16777215 elements of only 4 bytes would already take about 64
    // MB, so sizing any of these lists by its count goes over it.
    EXPECT_LT(growth, 16 * 1024) << text;
    EXPECT_FALSE(ParseXMesh(text, &mesh, &error)) << text;
    // The message must name the count: the texts are also too short for their lists, and failing
    // only when the data runs out would not show that the count was checked first.
    EXPECT_NE(error.find("count"), std::string::npos) << text << ": " << error;
  }
  // The tightest list the rule lets through: every number one digit and one separator.
  XMesh mesh;
  std::string error;
  // The nine coordinates take 18 characters, two for each number. A count check that asked for
  // more text per number would refuse this valid mesh.
  EXPECT_TRUE(ParseXMesh("xof 0303txt 0032\nMesh{3;0;0;0;1;0;0;0;1;0;1;3;0;1;2;}", &mesh, &error)) << error;
}

TEST(XMesh, VertexColoursAddTheDiffuseComponent) {
  XMesh mesh;
  ASSERT_TRUE(ParseXMesh("xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
                         "MeshVertexColors { 1; 1; 1.0;0.0;0.0;1.0;;; } }",
                         &mesh));
  // Normals and texture coordinates are part of the format even though this text gives neither.
  EXPECT_EQ(mesh.fvf, uint32_t{D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1});
  uint32_t colour = 0;
  // Offset 24 skips the position and the normal, 12 bytes each; the colour comes before the
  // texture coordinates. The single face is 0, 1, 2, so output vertex 1 is also file vertex 1, the
  // one the list colours red.
  std::memcpy(&colour, mesh.vertices.data() + mesh.stride + 24, 4);
  EXPECT_EQ(colour, 0xFFFF0000u);
  // Vertex 0 is not in the colour list and falls back to opaque white.
  std::memcpy(&colour, mesh.vertices.data() + 24, 4);
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  EXPECT_EQ(mesh.materials.size(), 1u) << "a mesh without materials gets a white one";
  // A second colour list replaces the first: vertex 1, not in it, is white again.
  ASSERT_TRUE(ParseXMesh("xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
                         "MeshVertexColors { 1; 1; 1.0;0.0;0.0;1.0;;; }\n"
                         "MeshVertexColors { 1; 2; 0.0;1.0;0.0;1.0;;; } }",
                         &mesh));
  std::memcpy(&colour, mesh.vertices.data() + mesh.stride + 24, 4);
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  std::memcpy(&colour, mesh.vertices.data() + 2 * mesh.stride + 24, 4);
  EXPECT_EQ(colour, 0xFF00FF00u);
}

// Goes the whole way from a file on disk through CMesh to a pixel. The light, the render states
// and the viewport must be set before Draw, since the expected colour depends on all of them.
TEST_F(GraphicsTest, LitMeshTriangleTakesItsMaterialColour) {
  testsupport::TempDir dir;
  dir.Write("tri.x", std::string("xof 0303txt 0032\nMesh { 3; -100;-100;0;, 100;-100;0;, 0;100;0;; 1; 3;0,1,2;;\n"
                                 "MeshNormals { 1; 0;0;1;; 1; 3;0,0,0;; }\n"
                                 "MeshMaterialList { 1; 1; 0;; Material { 1.0;0.5;0.0;1.0;; 0; 0;0;0;; 0;0;0;; } } }"));
  CMesh mesh(graphics_);
  testsupport::AsProgramDirectory current(dir);
  ASSERT_EQ(mesh.Load(dir.internal() + "tri.x"), 1);
  EXPECT_EQ(mesh.GetMaterialCount(), 1);
  D3DLIGHT8 light;
  light.Diffuse = {1, 1, 1, 0};
  light.Direction = {0, 0, -1};
  device()->SetLight(0, light);
  device()->LightEnable(0, true);
  device()->SetRenderState(D3DRS_LIGHTING, 1);
  // With no ambient light and a material without emission, the diffuse term alone makes the
  // colour: (1.0, 0.5, 0.0) under a white light.
  device()->SetRenderState(D3DRS_AMBIENT, 0);
  // The default camera: eye (0, 300, 800) looking at the origin.
  graphics_->SetViewport(0, 0, 640, 480);
  graphics_->SetBlendMode(0);
  mesh.Draw(0, 0, 0, 1, 1, 1, 0, 0, 0);
  const uint32_t centre = Pixel(320, 240);
  // Lambert term: the face normal (0, 0, 1) against the light (0, 0, -1) gives 1.
  EXPECT_TRUE(ColorNear(centre, 0xFFFF8000)) << std::hex << centre;
  // The triangle does not reach the corner of the screen, so the background is still black there.
  EXPECT_EQ(Pixel(5, 5), 0xFF000000u);
  device()->LightEnable(0, false);
  CMesh missing(graphics_);
  // A file that does not exist makes Load return 0, where the successful load above returned 1.
  EXPECT_EQ(missing.Load(dir.internal() + "nothing.x"), 0);
  missing.Draw(0, 0, 0, 1, 1, 1, 0, 0, 0);  // draws nothing, does not fail
}

}  // namespace
}  // namespace sorvane_test
