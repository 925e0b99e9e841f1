// Script effect objects: the vertices the setters store, the bounded vertex counts, the movement,
// the primitives submitted, the meshes drawn for real (position, movement, turn, strips and fans,
// premultiplied colours under two blend modes, texture coordinates in pixels), and the spell
// object's damage shapes reaching an enemy through the collision pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/math/int_truncate.h"
#include "stg/effect/obj_effect.h"
#include "tests/effect/stage_scene_world.h"

namespace effecttest {
namespace {

using platform::ScreenVertex;

constexpr const char* kWhite = "img\\objwhite.png";
constexpr uint32_t kGrey = 0xFF808080;

// Exact comparison works because a fresh vertex holds assigned constants: rhw 1 and both colours
// opaque white, the rest zero.
bool IsReset(const ScreenVertex& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && v.rhw == 1.0f && v.diffuse == 0xFFFFFFFFu &&
         v.specular == 0xFFFFFFFFu && v.u == 0.0f && v.v == 0.0f;
}

// The shared texture is plain opaque white, so what a mesh paints depends on its vertex colours.
// Its side of 256 also gives the pixel coordinates round results, such as 128 / 256 = 0.5.
class ObjEffectTest : public StageSceneWorld {
 protected:
  void SetUp() override {
    StageSceneWorld::SetUp();
    AddPixels(kWhite, 256, 256, std::vector<uint32_t>(256 * 256, 0xFFFFFFFF));
  }
  // The texture goes after the base teardown, so manager_ must still be usable once that has run.
  void TearDown() override {
    StageSceneWorld::TearDown();
    manager_->DeleteTexture(kWhite);
  }
  // Points are relative to the object's origin, which is (ox, oy) on screen. CreateVertex has to
  // come before the positions, because the setters ignore an index that has no vertex. The scene
  // owns the mesh, so the returned pointer is good until Effects().DeleteAll().
  CSTGObjEffect* Mesh(int32_t type, const std::vector<std::pair<float, float>>& points, float ox, float oy) {
    CSTGObjEffect* mesh = Add(std::make_unique<CSTGObjEffect>());
    mesh->SetPrimitiveType(type);
    mesh->CreateVertex(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
      mesh->SetVertexXY(static_cast<int32_t>(i), points[i].first, points[i].second);
    mesh->SetTexture(kWhite);
    mesh->x = ox;
    mesh->y = oy;
    return mesh;
  }
  // The effects drawn over a grey screen.
  void DrawOverGrey() {
    // The clear must come before the frame is rendered, as Painted and the blending test both
    // measure against this grey.
    device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, kGrey, 1.0f);
    graphics_->SetTextureFilter(5);
    RenderFrame();
  }
  // A mesh that happened to leave exactly this grey would count as unpainted, so use it with
  // colours that change the background.
  bool Painted(int px, int py) { return Pixel(px, py) != kGrey; }
};

TEST_F(ObjEffectTest, SettersStoreScreenVerticesPremultipliedAndIgnoreWhatTheyCannotReach) {
  CSTGObjEffect* mesh = Add(std::make_unique<CSTGObjEffect>());
  EXPECT_EQ(mesh->kind, CSTGObjectBase::kKindEffect);
  EXPECT_EQ(mesh->primitiveType, CSTGObjEffect::kTriangleList);
  EXPECT_EQ(mesh->renderState, 1);
  mesh->SetVertexXY(0, 1.0f, 1.0f);  // no vertices yet
  EXPECT_TRUE(mesh->GetVertices().empty());
  mesh->CreateVertex(3);
  ASSERT_EQ(mesh->GetVertices().size(), 3u);
  for (const ScreenVertex& v : mesh->GetVertices()) EXPECT_TRUE(IsReset(v));

  mesh->SetVertexXY(0, 10.0f, 20.0f);
  mesh->SetVertexUV(0, 128, 64);  // no texture yet: ignored
  mesh->SetVertexColor(1, 128, 255, 255, 255);
  // Arguments run alpha, red, green, blue, and each is clamped first: 300 becomes 255 and -4
  // becomes 0. With alpha 255 the premultiplying changes nothing, giving 0xFF00FF80.
  mesh->SetVertexColor(2, 300, -4, 255, 128);
  // One below the range, the first index past the end, and one far outside. The checks on the real
  // vertices below show that nothing spilled over.
  for (int32_t i : {-1, 3, 1000}) {
    mesh->SetVertexXY(i, 5.0f, 5.0f);
    mesh->SetVertexColor(i, 1, 2, 3, 4);
  }
  const std::vector<ScreenVertex>& v = mesh->GetVertices();
  // Positions are stored half a pixel lower: 10 - 0.5 = 9.5.
  EXPECT_EQ(v[0].x, 9.5f);
  EXPECT_EQ(v[0].y, 19.5f);
  EXPECT_EQ(v[0].u, 0.0f);
  // Each channel is 255 * 128 / 255 = 128, next to the alpha of 128.
  EXPECT_EQ(v[1].diffuse, 0x80808080u);
  EXPECT_EQ(v[2].diffuse, 0xFF00FF80u);
  EXPECT_EQ(v[1].x, 0.0f);
  // Setting a colour touches the diffuse value and leaves the specular white.
  EXPECT_EQ(v[2].specular, 0xFFFFFFFFu);

  // A failed load leaves the mesh without a texture, so there is no size to divide by and the next
  // SetVertexUV is ignored as well.
  EXPECT_EQ(mesh->SetTexture("img\\no such texture.png"), nullptr);
  mesh->SetVertexUV(0, 128, 64);
  EXPECT_EQ(mesh->GetVertices()[0].u, 0.0f);
  ASSERT_NE(mesh->SetTexture(kWhite), nullptr);
  mesh->SetVertexUV(0, 128, 64);
  mesh->SetVertexUV(3, 1, 1);
  // Pixels divided by the texture's side: 128 / 256 = 0.5 and 64 / 256 = 0.25.
  EXPECT_EQ(mesh->GetVertices()[0].u, 0.5f);
  EXPECT_EQ(mesh->GetVertices()[0].v, 0.25f);

  // The same count again still throws away the old contents, unlike ResizeVertexCount.
  mesh->CreateVertex(3);
  for (const ScreenVertex& r : mesh->GetVertices()) EXPECT_TRUE(IsReset(r)) << "made anew";
}

TEST_F(ObjEffectTest, ResizingKeepsTheFirstVerticesAndCountsAreBounded) {
  CSTGObjEffect* mesh = Add(std::make_unique<CSTGObjEffect>());
  mesh->CreateVertex(4);
  for (int32_t i = 0; i < 4; ++i) mesh->SetVertexXY(i, static_cast<float>(i + 1), 0.0f);
  mesh->ResizeVertexCount(6);
  ASSERT_EQ(mesh->GetVertices().size(), 6u);
  // Vertex i was set to i + 1 and stored half a pixel lower, hence i + 0.5.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(mesh->GetVertices()[i].x, static_cast<float>(i) + 0.5f) << i;
  EXPECT_TRUE(IsReset(mesh->GetVertices()[4]));
  EXPECT_TRUE(IsReset(mesh->GetVertices()[5]));
  mesh->ResizeVertexCount(2);
  ASSERT_EQ(mesh->GetVertices().size(), 2u);
  EXPECT_EQ(mesh->GetVertices()[1].x, 1.5f);

  // Script counts reach the object through the one truncation.
  struct Case {
    double count;
    size_t vertices;
  };
  // Negative counts and NaN end as 0, fractions are cut off, and 262144 is the largest count kept.
  // The 1e300 rows need the truncation to keep the sign of a huge value instead of wrapping.
  const Case cases[] = {{-1, 0},      {std::nan(""), 0}, {2.9, 2},  {262144, 262144},
                        {262145, 262144}, {1e9, 262144},     {1e300, 262144}, {-1e300, 0}};
  for (const Case& c : cases) {
    mesh->CreateVertex(TruncateToInt32(c.count));
    EXPECT_EQ(mesh->GetVertices().size(), c.vertices) << c.count;
    // Resizing to the count just created must change nothing, so both calls have to apply the same
    // bound.
    mesh->ResizeVertexCount(TruncateToInt32(c.count));
    EXPECT_EQ(mesh->GetVertices().size(), c.vertices) << c.count;
  }
}

TEST_F(ObjEffectTest, WorkMovesItBySpeedAlongItsAngle) {
  CSTGObjEffect* mesh = Add(std::make_unique<CSTGObjEffect>());
  mesh->x = 100.0f;
  mesh->y = 100.0f;
  mesh->speed = 2.0f;
  mesh->angle = 90.0f;
  for (int i = 0; i < 10; ++i) Effects().WorkLayer(3);
  // Ten frames at speed 2 make 20 pixels, and angle 90 points down the screen. The tolerance is
  // there because the cosine of 90 degrees is not exactly zero in floating point.
  EXPECT_NEAR(mesh->x, 100.0f, 1e-4);
  EXPECT_NEAR(mesh->y, 120.0f, 1e-4);
  EXPECT_TRUE(Alive(mesh)) << "it never ends by itself";
}

TEST_F(ObjEffectTest, SubmitsTheTrianglesOfItsPrimitiveTransformedAsAWhole) {
  struct Case {
    int32_t type;
    int32_t count;
    uint32_t triangles;  // 0: nothing drawn
  };
  // A list (4) uses count / 3 triangles and drops the remainder, so 5 vertices give 1. A strip (5)
  // or fan (6) gives count - 2, so 5 fan vertices give 3. Too few vertices, or a type outside
  // these three, submit nothing.
  const Case cases[] = {{4, 5, 1}, {4, 6, 2}, {4, 2, 0}, {5, 2, 0}, {5, 4, 2}, {6, 5, 3}, {7, 6, 0}, {0, 6, 0}};
  for (const Case& c : cases) {
    // All points coincide, which is enough here: the triangles have no area but are still
    // submitted and counted.
    CSTGObjEffect* mesh = Mesh(c.type, std::vector<std::pair<float, float>>(c.count, {10.0f, 20.0f}), 100, 50);
    mesh->SetScale(2.0f, 2.0f);
    std::vector<platform::DrawRecord> draws = Draw();
    if (c.triangles == 0) {
      EXPECT_TRUE(draws.empty()) << c.type << " x " << c.count;
    } else {
      ASSERT_EQ(draws.size(), 1u) << c.type << " x " << c.count;
      EXPECT_EQ(static_cast<int32_t>(draws[0].type), c.type);
      EXPECT_EQ(draws[0].primitiveCount, c.triangles) << c.type << " x " << c.count;
      EXPECT_EQ(draws[0].fvf, platform::kScreenVertexFormat);
      // Eight fields of four bytes: x, y, z, rhw, diffuse, specular, u and v.
      EXPECT_EQ(draws[0].stride, 32u);
      std::vector<ScreenVertex> v = draws[0].ScreenVertices();
      ASSERT_FALSE(v.empty());
      // (10, 20) is kept as (9.5, 19.5) and scaled by 2 about the object's origin.
      EXPECT_FLOAT_EQ(v[0].x, 119.0f);
      // 19.5 * 2 + 50 = 89, just as 9.5 * 2 + 100 = 119 for x.
      EXPECT_FLOAT_EQ(v[0].y, 89.0f);
      EXPECT_FLOAT_EQ(v[0].rhw, 1.0f);
    }
    // The transform must go to a copy. Applied in place, it would add up with every frame drawn.
    EXPECT_EQ(mesh->GetVertices()[0].x, 9.5f) << "its own vertices stay";
    // Without this the next case would also record this mesh's draw.
    Effects().DeleteAll();
  }
}

TEST_F(ObjEffectTest, DrawsNothingWithoutItsTextureAndNeverFreesIt) {
  CSTGObjEffect* mesh = Mesh(4, {{0, 0}, {40, 0}, {0, 40}}, 100, 100);
  ASSERT_EQ(Draw().size(), 1u);
  manager_->DeleteTexture(kWhite);
  // The mesh notices the deletion by itself, with no call made on it.
  EXPECT_EQ(mesh->GetTexture(), nullptr);
  EXPECT_TRUE(Draw().empty());
  AddPixels(kWhite, 256, 256, std::vector<uint32_t>(256 * 256, 0xFFFFFFFF));
  EXPECT_TRUE(Draw().empty()) << "a new texture of the name is not the one it kept";
  // Bound again so that the mesh holds a live texture when it is deleted; otherwise the last check
  // would prove nothing.
  mesh->SetTexture(kWhite);
  Effects().DeleteAll();
  EXPECT_NE(manager_->FindTexture(kWhite), nullptr);
}

TEST_F(ObjEffectTest, MeshesDrawAtTheirPositionMovedTurnedAndFilled) {
  // A triangle list at (100, 100), then moved by its speed.
  CSTGObjEffect* mesh = Mesh(4, {{0, 0}, {40, 0}, {0, 40}}, 100, 100);
  // The long side runs where dx + dy = 40. (105, 105) gives 10 and is inside, (135, 135) gives 70
  // and is outside, and x = 95 lies left of the origin.
  DrawOverGrey();
  EXPECT_TRUE(Painted(105, 105));
  EXPECT_FALSE(Painted(135, 135));
  EXPECT_FALSE(Painted(95, 105));
  // The angle is still 0, so one frame moves the mesh 50 pixels along +x and its corner to (150,
  // 100).
  mesh->speed = 50.0f;
  Effects().WorkLayer(3);
  DrawOverGrey();
  EXPECT_FALSE(Painted(105, 105));
  EXPECT_TRUE(Painted(155, 105));
  Effects().DeleteAll();

  // A thin wedge along +x turned by angle z 90: clockwise on screen, along +y.
  mesh = Mesh(4, {{0, -6}, {60, 0}, {0, 6}}, 300, 200);
  DrawOverGrey();
  // Forty pixels along, the wedge is still 6 * 20 / 60 = 2 pixels wide on either side of its axis,
  // so the probe sits on the axis itself.
  EXPECT_TRUE(Painted(340, 200));
  EXPECT_FALSE(Painted(300, 240));
  mesh->SetAngle(0.0f, 0.0f, 90.0f);
  DrawOverGrey();
  EXPECT_FALSE(Painted(340, 200));
  EXPECT_TRUE(Painted(300, 240));
  Effects().DeleteAll();

  // A strip and a fan each fill a 40 x 40 square.
  Mesh(5, {{0, 0}, {40, 0}, {0, 40}, {40, 40}}, 100, 300);
  // A fan walks round the edge while a strip zigzags, so the last two points are swapped between
  // the two meshes.
  Mesh(6, {{0, 0}, {40, 0}, {40, 40}, {0, 40}}, 200, 300);
  DrawOverGrey();
  for (int ox : {100, 200})
    for (int dx : {5, 35})
      for (int dy : {5, 35}) EXPECT_TRUE(Painted(ox + dx, 300 + dy)) << ox << " " << dx << " " << dy;
  EXPECT_FALSE(Painted(145, 320));
  EXPECT_FALSE(Painted(245, 320));
  Effects().DeleteAll();

  // Tipped by angle x 80, the square's far edge lies at z 39 and is still drawn, foreshortened.
  mesh = Mesh(5, {{0, 0}, {40, 0}, {0, 40}, {40, 40}}, 400, 300);
  // 40 * cos 80 is about 6.9, so the square covers roughly rows 300 to 306: 301 and 305 are
  // painted and 310 is not. Its depth of 40 * sin 80, about 39, is far beyond the usual 0 to 1
  // range, so clipping by depth would cut most of it away.
  mesh->SetAngle(80.0f, 0.0f, 0.0f);
  DrawOverGrey();
  EXPECT_TRUE(Painted(420, 301));
  EXPECT_TRUE(Painted(420, 305));
  EXPECT_FALSE(Painted(420, 310));
}

TEST_F(ObjEffectTest, PremultipliedColoursBlendByItsRenderState) {
  struct Case {
    int32_t blend;
    uint32_t want;
  };
  // Half-transparent red over grey 128: alpha blending gives (128, 64, 64), adding (255, 128, 128).
  for (const Case c : {Case{1, 0xFF804040u}, Case{2, 0xFFFF8080u}}) {
    CSTGObjEffect* mesh = Mesh(5, {{0, 0}, {40, 0}, {0, 40}, {40, 40}}, 100, 100);
    // Stored as (128, 0, 0) with alpha 128. Mode 1 weighs that by alpha once more, 128 * 128 / 255
    // = 64, and adds 128 * 127 / 255 = 64 of the grey, so red is 128 and the others 64. Mode 2
    // adds the stored colour whole: 128 + 128 stops at 255.
    for (int32_t i = 0; i < 4; ++i) mesh->SetVertexColor(i, 128, 255, 0, 0);
    mesh->SetRenderState(c.blend);
    DrawOverGrey();
    const uint32_t got = Pixel(120, 120);
    for (int shift : {16, 8, 0}) {
      const int g = static_cast<int>((got >> shift) & 0xFF), w = static_cast<int>((c.want >> shift) & 0xFF);
      // Two steps of slack for rounding in the premultiplying and the blend.
      EXPECT_NEAR(g, w, 2) << "blend " << c.blend << std::hex << " got " << got;
    }
    Effects().DeleteAll();
  }
}

TEST_F(ObjEffectTest, TextureCoordinatesInPixelsPickTheirTexel) {
  // 4 x 4 in four 2 x 2 blocks: red, green / blue, white.
  std::vector<uint32_t> texels(16);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      texels[y * 4 + x] = y < 2 ? (x < 2 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 2 ? 0xFF0000FFu : 0xFFFFFFFFu);
  AddPixels("img\\objfour.png", 4, 4, texels);
  struct Case {
    int32_t u, v;
    uint32_t colour;
  };
  // Pixel 3 of 4 is 0.75, the middle of the right-hand block, where the neighbouring texels share
  // one colour. Filtering between them therefore cannot change the result.
  for (const Case c : {Case{3, 1, 0xFF00FF00u}, Case{1, 3, 0xFF0000FFu}, Case{1, 1, 0xFFFF0000u}}) {
    CSTGObjEffect* mesh = Mesh(5, {{0, 0}, {40, 0}, {0, 40}, {40, 40}}, 100, 100);
    // Must come before the coordinates, which are divided by the size of the current texture; Mesh
    // has just set the one 256 wide.
    mesh->SetTexture("img\\objfour.png");
    // All four corners get the same coordinate, so the whole square shows a single spot of the
    // texture.
    for (int32_t i = 0; i < 4; ++i) mesh->SetVertexUV(i, c.u, c.v);
    DrawOverGrey();
    EXPECT_EQ(Pixel(120, 120) & 0xFFFFFF, c.colour & 0xFFFFFF) << c.u << ", " << c.v;
    Effects().DeleteAll();
  }
  manager_->DeleteTexture("img\\objfour.png");
}

TEST_F(ObjEffectTest, ASpellObjectsDamageShapesHurtAnEnemyOnceAFrameAsItsOwn) {
  ProbeBoss* enemy = AddBoss(200.0f, 100.0f);
  ASSERT_NE(enemy, nullptr);
  enemy->life = 100.0;
  CSTGObjSpell* spell = Add(std::make_unique<CSTGObjSpell>());
  EXPECT_EQ(spell->kind, CSTGObjectBase::kKindSpell);
  for (int frame = 0; frame < 2; ++frame) {
    // The body circle is added anew each frame because ClearRecords below drops it along with the
    // damage shapes.
    hit_->AddBodyCircle(enemy->x, enemy->y, 16.0f, 1, enemy->GetId(), enemies_->RefOf(enemy));
    // 20 pixels from the enemy, within the radii's sum of 10 + 16 = 26. The next circle is 10 away
    // and the first line runs through the enemy's centre, so three shapes hit.
    spell->AddDamageCircle(200.0f, 120.0f, 10.0f, 3.0, 1);
    spell->AddDamageCircle(190.0f, 100.0f, 10.0f, 3.0, 0);
    spell->AddDamageLine(150.0f, 100.0f, 250.0f, 100.0f, 4.0f, 2.5, 0);
    spell->AddDamageLine(150.0f, 300.0f, 250.0f, 300.0f, 4.0f, 50.0, 0);  // misses
    // The shape that misses is recorded too; hits are decided later, in Work.
    ASSERT_EQ(hit_->GetDamageCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(hit_->GetDamage(i).ownerId, spell->GetEffectId());
      // The two circles carry the spell side and the two lines side 0, yet all four name the spell
      // as their owner.
      EXPECT_EQ(hit_->GetDamage(i).side, i < 2 ? CSTGObjSpell::kSpellSide : 0);
    }
    EXPECT_EQ(hit_->GetDamage(0).hitsEnemyBullets, 1);
    hit_->Work();
    // Without this the second frame would start with the first one's four shapes and the count
    // above would be 8.
    hit_->ClearRecords();
  }
  // Each frame takes 8.5, so 100 - 17 = 83 remains. A hit by the distant line would take 50 more.
  EXPECT_DOUBLE_EQ(enemy->life, 100.0 - 2 * (3.0 + 3.0 + 2.5));
}

}  // namespace
}  // namespace effecttest
