// The background meshes as the backgrounds load them: through CMesh from the program directory's
// sorvan.dat (the pack named with SetPackFileName), their material textures from "mesh\" + name
// (disk first, then the registered packs), and the landscape drawn under the stage camera.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/graphics/camera.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/mesh.h"
#include "platform/gl/d3d_types.h"
#include "platform/image/bmp_writer.h"
#include "platform/message_box.h"
#include "tests/assets/asset_files.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/program_directory.h"

namespace assettest {
namespace {

using namespace platform;

constexpr int kFieldLeft = 32, kFieldTop = 16, kFieldWidth = 384, kFieldHeight = 448;

class PackedMeshTest : public testsupport::HeadlessGraphicsSuite {
 protected:
  void SetUp() override {
    ASSERT_NE(graphics_, nullptr) << "no headless device";
    // A program directory of its own holding only the pack, so nothing is found loose on disk.
    const std::filesystem::path pack = GameDir() / "sorvan.dat";
    ASSERT_TRUE(std::filesystem::exists(pack)) << pack;
    std::filesystem::copy_file(pack, program_.dir().path() / "sorvan.dat");
    program_.app().AddPackFile("sorvan.dat");
    ASSERT_EQ(program_.app().GetPackList().size(), 1u);
  }
  void TearDown() override {
    EXPECT_TRUE(program_.boxes().empty()) << program_.boxes().front();
  }

  // The ice-mountain background's view of the play field: camera at radius 800, azimuth 90,
  // elevation 45 around the origin, light 0 from (1, -1, 1), ambient 0x404040, opaque with depth.
  void DrawLandscape(CMesh& mesh) {
    GraphicsDevice* d = graphics_->GetDevice();
    graphics_->SetRenderTarget("DEFAULT");
    graphics_->SetViewport(0, 0, 640, 480);
    d->SetRenderState(D3DRS_FOGENABLE, 0);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f);
    CCamera camera(graphics_);
    camera.SetFocus(0, 0, 0);
    camera.SetPosition(800, 90, 45);
    camera.ComputeView();
    graphics_->SetViewport(kFieldLeft, kFieldTop, kFieldWidth, kFieldHeight);
    CLight light(graphics_);
    light.SetLight(1, 1, 1, 0, 0, 0, 0.15f, 0.15f, 0.15f, 1, -1, 1);
    d->LightEnable(0, true);
    d->SetRenderState(D3DRS_AMBIENT, 0x404040);
    graphics_->SetBlendMode(0);
    graphics_->SetTextureFilter(6);
    d->SetRenderState(D3DRS_ZENABLE, 1);
    d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    for (float offset : {-1000.0f, 0.0f, 1000.0f}) mesh.Draw(0, 100, offset, 1.001f, 1.001f, 1.001f, 0, 0, 0);
    d->LightEnable(0, false);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_ZENABLE, 0);
    d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    graphics_->SetViewport(0, 0, 640, 480);
  }

  struct Coverage {
    long drawn = 0, pixels = 0, outside = 0;
    double red = 0, green = 0, blue = 0;  // mean over the drawn pixels
  };
  Coverage Measure() {
    std::vector<uint32_t> px;
    EXPECT_TRUE(graphics_->GetDevice()->ReadPixels(nullptr, 0, 0, 640, 480, &px));
    Coverage c;
    if (px.size() != 640u * 480u) return c;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint32_t p = px[y * 640 + x];
        const bool lit = (p & 0xFFFFFF) != 0;
        const bool field = x >= kFieldLeft && x < kFieldLeft + kFieldWidth && y >= kFieldTop &&
                           y < kFieldTop + kFieldHeight;
        if (!field) {
          c.outside += lit;
          continue;
        }
        ++c.pixels;
        if (!lit) continue;
        ++c.drawn;
        c.red += (p >> 16) & 0xFF, c.green += (p >> 8) & 0xFF, c.blue += p & 0xFF;
      }
    if (c.drawn) c.red /= c.drawn, c.green /= c.drawn, c.blue /= c.drawn;
    return c;
  }

  testsupport::ProgramDirectory program_;
};


TEST_F(PackedMeshTest, BothMeshesLoadOnlyFromTheNamedPack) {
  // Without a pack name the mesh is looked for on disk alone, where it is not.
  CMesh unnamed(graphics_);
  EXPECT_EQ(unnamed.Load("mesh\\BackGround_IceMountain.x"), 0);
  CMesh wrongPack(graphics_);
  wrongPack.SetPackFileName("other.dat");
  EXPECT_EQ(wrongPack.Load("mesh\\BackGround_IceMountain.x"), 0);

  CMesh ice(graphics_);
  ice.SetPackFileName("sorvan.dat");
  ASSERT_EQ(ice.Load("mesh\\BackGround_IceMountain.x"), 1);
  const XMesh& m = ice.GetData();
  ASSERT_EQ(ice.GetMaterialCount(), 1);
  // Positions, normals and one set of coordinates; vertex colours would replace the material.
  EXPECT_EQ(m.fvf, uint32_t{D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1});
  // A 45 x 41 grid of quads, two triangles each, all in the one subset.
  ASSERT_EQ(m.subsets.size(), 1u);
  EXPECT_EQ(m.subsets[0].size(), 44u * 40u * 2u * 3u);
  EXPECT_GE(m.vertexCount, 45u * 41u);
  for (uint32_t i : m.subsets[0]) ASSERT_LT(i, m.vertexCount);
  const XMaterial& mat = m.materials[0];
  EXPECT_EQ(mat.textureFile, "BackGround_IceMountain.png");
  EXPECT_FLOAT_EQ(mat.diffuse.r, 0.92f);
  EXPECT_FLOAT_EQ(mat.diffuse.g, 0.96f);
  EXPECT_FLOAT_EQ(mat.diffuse.b, 1.0f);
  EXPECT_FLOAT_EQ(mat.diffuse.a, 1.0f);
  EXPECT_FLOAT_EQ(mat.emissive.b, 0.08f);
  EXPECT_FLOAT_EQ(mat.power, 0.0f);

  CMesh plain(graphics_);
  plain.SetPackFileName("sorvan.dat");
  ASSERT_EQ(plain.Load("mesh\\BackGround_Default_01.x"), 1);
  ASSERT_EQ(plain.GetMaterialCount(), 1);
  ASSERT_EQ(plain.GetData().subsets.size(), 1u);
  EXPECT_EQ(plain.GetData().subsets[0].size(), 6u);
  EXPECT_TRUE(plain.GetData().materials[0].textureFile.empty());
}

TEST_F(PackedMeshTest, LandscapeDrawsTexturedOverTheWholeField) {
  CMesh ice(graphics_);
  ice.SetPackFileName("sorvan.dat");
  ASSERT_EQ(ice.Load("mesh\\BackGround_IceMountain.x"), 1);
  DrawLandscape(ice);
  const Coverage packed = Measure();
  EXPECT_EQ(packed.outside, 0) << "drawn outside the play field";
  // The three tiles cover the field from the near edge to the far clip.
  EXPECT_GT(packed.drawn, packed.pixels * 9 / 10) << packed.drawn << " of " << packed.pixels;
  // Snow and rock under white light: pale, slightly blue, not the flat white of an untextured face.
  EXPECT_GE(packed.blue, packed.red);
  EXPECT_GT(packed.green, 60.0);
  EXPECT_LT(packed.red, 250.0);

  // A loose texture of the same name beside the mesh overrides the packed one: the subset really
  // draws with the material's texture, looked up as "mesh\" + its file name.
  std::vector<uint32_t> red(16 * 16, 0xFFE02010u);
  program_.dir().Write("mesh/BackGround_IceMountain.png", EncodeBmp24(16, 16, red.data()));
  CMesh overridden(graphics_);
  overridden.SetPackFileName("sorvan.dat");
  ASSERT_EQ(overridden.Load("mesh\\BackGround_IceMountain.x"), 1);
  DrawLandscape(overridden);
  const Coverage loose = Measure();
  EXPECT_GT(loose.drawn, loose.pixels * 9 / 10);
  EXPECT_GT(loose.red, 3 * loose.blue) << loose.red << " " << loose.blue;
  EXPECT_GT(loose.red, 2 * packed.red / 3);
}

}  // namespace
}  // namespace assettest
