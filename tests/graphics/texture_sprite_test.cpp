// Textures loaded from files, the quads and texture coordinates the batches build, and their drawing.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "framework/graphics/camera.h"
#include "framework/graphics/rolled_strip_buffer.h"
#include "framework/graphics/sheet_base.h"
#include "framework/graphics/sprite_list.h"
#include "framework/math/angle_cos_sin.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/temp_dir.h"

namespace sorvane_test {
namespace {

using namespace platform;

TEST_F(GraphicsTest, LoadedImageKeepsItsSizeAndLosesItsColourKey) {
  testsupport::TempDir dir;
  // 3 x 2: opaque black (keyed away), red, green / blue, white, half-transparent grey.
  const std::vector<uint32_t> argb = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0x80808080};
  dir.Write("keyed.tga", MakeTga(3, 2, argb));
  testsupport::AsProgramDirectory current(dir);
  const std::string name = dir.internal() + "keyed.tga";
  ASSERT_EQ(manager_->LoadTexture(name, 0xFF000000, kFormatA8R8G8B8), 1);
  EXPECT_EQ(manager_->LoadTexture(name, 0xFF000000, kFormatA8R8G8B8), 0) << "a name loads once";
  CTexture* texture = manager_->GetTexture(name);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 3);
  EXPECT_EQ(texture->GetHeight(), 2);
  EXPECT_EQ(texture->GetImageWidth(), 3);
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF446688, 1.0f);
  texture->DrawRect(0, 0, 3, 2, 50, 60, 53, 62, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(50, 60), 0xFF446688u) << "the keyed texel is cut by the alpha test";
  EXPECT_EQ(Pixel(51, 60), 0xFFFF0000u);
  EXPECT_EQ(Pixel(52, 61), 0x80808080u);
  // The same file under a name that differs in letter case is a second entry, read from disk again.
  const std::string upper = dir.internal() + "KEYED.TGA";
  EXPECT_EQ(manager_->LoadTexture(upper, 0xFF000000, kFormatA8R8G8B8), 1);
  EXPECT_NE(manager_->GetTexture(upper), texture);
  EXPECT_EQ(manager_->DeleteTexture(name), 1);
  EXPECT_EQ(manager_->IsTextureLoaded(upper), 1);
  EXPECT_EQ(manager_->DeleteTexture(upper), 1);
}

TEST_F(GraphicsTest, MissingAndUndecodableImagesDoNotLoad) {
  testsupport::TempDir dir;
  dir.Write("junk.png", std::string("definitely not a png"));
  testsupport::AsProgramDirectory current(dir);
  EXPECT_EQ(manager_->LoadTexture(dir.internal() + "junk.png", 0xFF000000, kFormatA8R8G8B8), 0);
  EXPECT_EQ(manager_->IsTextureLoaded(dir.internal() + "junk.png"), 0);
  EXPECT_EQ(manager_->LoadTexture(dir.internal() + "absent.png", 0xFF000000, kFormatA8R8G8B8), 0);
}

TEST_F(GraphicsTest, FindingATextureIsTheLookupWithoutItsLogLine) {
  CTexture* added = AddPixels("found", 1, 1, {0xFFFFFFFF});
  EXPECT_EQ(manager_->FindTexture("found"), added);
  EXPECT_EQ(manager_->GetTexture("found"), added);
  EXPECT_EQ(manager_->FindTexture("FOUND"), nullptr) << "names compare exactly";
  EXPECT_EQ(manager_->FindTexture("missing"), nullptr);
  manager_->DeleteTexture("found");
  EXPECT_EQ(manager_->FindTexture("found"), nullptr);
}

TEST_F(GraphicsTest, BatchQuadsCarryCornersAndSourceCoordinates) {
  AddPixels("sheet", 64, 32, std::vector<uint32_t>(64 * 32, 0xFFFFFFFF));
  CSpriteList batch(graphics_);
  batch.SetTexture("sheet");
  batch.AddSpriteRect(16, 8, 32, 24, 100, 200, 116, 216, 0x80FFFFFF, 0xFFFFFF);
  ASSERT_EQ(batch.GetCount(), 1);
  const auto& v = batch.GetVertices();
  ASSERT_EQ(v.size(), 6u);
  // Triangles (0, 1, 2) and (3, 2, 1) of the corners left top, right top, left bottom, right bottom.
  const float xs[6] = {100, 116, 100, 116, 100, 116}, ys[6] = {200, 200, 216, 216, 216, 200};
  const float us[6] = {0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f}, vs[6] = {0.25f, 0.25f, 0.75f, 0.75f, 0.75f, 0.25f};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(v[i].x, xs[i]) << i;
    EXPECT_EQ(v[i].y, ys[i]) << i;
    EXPECT_EQ(v[i].z, 0.5f);
    EXPECT_EQ(v[i].u, us[i]) << i;
    EXPECT_EQ(v[i].v, vs[i]) << i;
    EXPECT_EQ(v[i].diffuse, 0x80FFFFFFu);
  }
  // Rotated sprites are not snapped: the centre stays where it was put.
  batch.AddSprite(0, 0, 10, 10, 50.25f, 60.75f, 0.5f, 2, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_FLOAT_EQ(batch.GetLastQuad()[0].x, 40.25f);
  EXPECT_FLOAT_EQ(batch.GetLastQuad()[3].y, 65.75f);
  manager_->DeleteTexture("sheet");
}

TEST_F(GraphicsTest, JoinedQuadsStartWhereTheLastOneEnded) {
  AddPixels("laser", 16, 16, std::vector<uint32_t>(256, 0xFFFFFFFF));
  CSpriteList batch(graphics_);
  batch.SetTexture("laser");
  // On an empty batch the last quad is all zero.
  batch.AddSpriteEx(0, 0, 16, 16, -8, 0, 8, 10, 2, 3, 0, 1, 100, 100, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(batch.GetLastQuad()[0].x, 0.0f);
  EXPECT_EQ(batch.GetLastQuad()[1].y, 0.0f);
  EXPECT_EQ(batch.GetLastQuad()[2].x, 92.0f);
  EXPECT_EQ(batch.GetLastQuad()[2].y, 110.0f);
  const ScreenVertex end2 = batch.GetLastQuad()[2], end3 = batch.GetLastQuad()[3];
  batch.AddSpriteEx(0, 4, 16, 12, -8, 0, 8, 10, 2, 3, 0, 1, 100, 110, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  const auto& q = batch.GetLastQuad();
  EXPECT_EQ(q[0].x, end2.x);
  EXPECT_EQ(q[0].y, end2.y);
  EXPECT_EQ(q[0].u, end2.u);
  EXPECT_EQ(q[1].x, end3.x);
  EXPECT_EQ(q[0].v, 0.25f) << "v stays the new quad's";
  EXPECT_EQ(q[2].z, 1.0f);
  EXPECT_EQ(batch.GetCount(), 2);
  // A corner number outside 0..3 joins nothing; the other pair still joins.
  const ScreenVertex last3 = batch.GetLastQuad()[3];
  batch.AddSpriteEx(0, 0, 16, 16, -8, 0, 8, 10, 7, 3, -1, 1, 300, 300, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(batch.GetLastQuad()[0].x, 292.0f);
  EXPECT_EQ(batch.GetLastQuad()[0].y, 300.0f);
  EXPECT_EQ(batch.GetLastQuad()[1].x, last3.x);
  EXPECT_EQ(batch.GetLastQuad()[1].y, last3.y);
  // Drawing empties the batch but not its last quad: a trail goes on from where the drawn one ended.
  const ScreenVertex drawn2 = batch.GetLastQuad()[2];
  batch.Draw();
  EXPECT_EQ(batch.GetCount(), 0);
  EXPECT_EQ(batch.GetLastQuad()[2].x, drawn2.x);
  batch.AddSpriteEx(0, 0, 16, 16, -8, 0, 8, 10, 2, 3, 0, 1, 500, 500, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(batch.GetLastQuad()[0].x, drawn2.x);
  EXPECT_EQ(batch.GetLastQuad()[0].y, drawn2.y);
  manager_->DeleteTexture("laser");
}

// The roll-only batch forms against the full ones, quad after quad in one batch each: joins to the
// last quad (also to a drawn batch's and an empty one's), corners outside 0..3, and a batch that grows
// while joining.
// Two batches hold the same vertices and the same last quad, bit for bit.
void ExpectSameQuads(const CSpriteList& expected, const CSpriteList& actual) {
  const std::span<const ScreenVertex> a = expected.GetVertices(), b = actual.GetVertices();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(ScreenVertex)), 0) << "vertex " << i;
  ASSERT_EQ(std::memcmp(&expected.GetLastQuad(), &actual.GetLastQuad(), sizeof(ScreenVertex[4])), 0);
  EXPECT_EQ(expected.GetCount(), actual.GetCount());
}

TEST_F(GraphicsTest, RolledBatchQuadsAreTheFullOnesBitForBit) {
  AddPixels("strip", 16, 32, std::vector<uint32_t>(16 * 32, 0xFFFFFFFF));
  CSpriteList full(graphics_), rolled(graphics_);
  full.SetTexture("strip");
  rolled.SetTexture("strip");
  struct Step {
    bool joined;  // AddSpriteEx, else AddSprite3D
    int32_t srcTop, srcBottom, dstLeft, dstTop, dstRight, dstBottom;
    int32_t previousA, previousB, newA, newB;
    float x, y, z, sx, sy, roll;
    bool drawAfter;
  } const steps[] = {
      {true, 0, 4, -6, 2, 6, 0, 0, 1, 2, 3, 100, 100, 0, 1, 1, 270, false},  // joined to an empty batch
      {true, 4, 8, -6, 2, 6, 0, 0, 1, 2, 3, 102.5f, 99, 0, 1, 1, 273, false},
      {true, 8, 12, -6, 2, 6, 0, 0, 1, 2, 3, 104.75f, 97.5f, 0, 1, 1, 273, false},  // the same roll kept
      {true, 0, 16, -8, 0, 8, 10, 2, 3, 0, 1, 50, 60, 0, 1, 1, 0.0f, false},
      {true, 0, 16, -8, 0, 8, 10, 7, 3, -1, 1, 300, 300, 0, 1, 1, -0.0f, false},  // one pair joins
      {true, 0, 16, -8, 0, 8, 10, 1, 0, 2, 2, 20, 30, 0, 1, 1, 33.3f, false},      // one corner twice
      {false, 0, 32, -8, 120, 8, 0, 0, 0, 0, 0, 200, 240, 0.5f, 0.3f, 1, 271, false},
      {true, 12, 16, -6, 2, 6, 0, 0, 1, 2, 3, 210, 250, 0, 1, 1, 630.5f, true},  // after a 3-D quad; drawn
      {true, 16, 20, -6, 2, 6, 0, 0, 1, 2, 3, 212, 252, 0, 1, 1, 1e-42f, false},  // joined to the drawn one
      {false, 0, 32, -8, 300, 8, 0, 0, 0, 0, 0, 10, 20, 0.5f, -1, 2, -90, false},
      {true, 0, 32, -2147483647, 0, 2147483647, 5, 0, 1, 2, 3, 1e6f, -1e6f, 0, 1, 1, 1e30f, false},
  };
  const auto same = [&] { ExpectSameQuads(full, rolled); };
  CAngleCosSin roll;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "roll " << s.roll << " joined " << s.joined);
    roll.Update(s.roll);
    if (s.joined) {
      full.AddSpriteEx(0, s.srcTop, 16, s.srcBottom, s.dstLeft, s.dstTop, s.dstRight, s.dstBottom, s.previousA,
                       s.previousB, s.newA, s.newB, s.x, s.y, 0, 0, s.roll, 0x80FF4020, 0xFFFFFF);
      rolled.AddSpriteExRolled(0, s.srcTop, 16, s.srcBottom, s.dstLeft, s.dstTop, s.dstRight, s.dstBottom,
                               s.previousA, s.previousB, s.newA, s.newB, s.x, s.y, roll.Cos(), roll.Sin(),
                               0x80FF4020, 0xFFFFFF);
    } else {
      full.AddSprite3D(0, s.srcTop, 16, s.srcBottom, s.dstLeft, s.dstTop, s.dstRight, s.dstBottom, s.x, s.y, s.z, s.sx,
                       s.sy, 0, 0, s.roll, 0xFF00FF00, 0x808080);
      rolled.AddSprite3DRolled(0, s.srcTop, 16, s.srcBottom, s.dstLeft, s.dstTop, s.dstRight, s.dstBottom, s.x, s.y,
                               s.z, s.sx, s.sy, roll.Cos(), roll.Sin(), 0xFF00FF00, 0x808080);
    }
    same();
    if (s.drawAfter) {
      full.Draw();
      rolled.Draw();
    }
  }
  // A trail longer than the batch's first storage: the quad that grows it joins the one before.
  for (int i = 0; i < 1500; ++i) {
    const float r = 270.0f + float(i % 90);
    roll.Update(r);
    full.AddSpriteEx(0, 0, 16, 4, -6, 2, 6, 0, 0, 1, 2, 3, float(i % 400), float(i % 300), 0, 0, r, 0xFFFFFFFF,
                     0xFFFFFF);
    rolled.AddSpriteExRolled(0, 0, 16, 4, -6, 2, 6, 0, 0, 1, 2, 3, float(i % 400), float(i % 300), roll.Cos(),
                             roll.Sin(), 0xFFFFFFFF, 0xFFFFFF);
  }
  same();
  EXPECT_EQ(rolled.GetCount(), full.GetCount());
  full.Draw();
  rolled.Draw();
  manager_->DeleteTexture("strip");
}

// A strip is the same quads as one joined AddSpriteExRolled per slice (0 to 2, 1 to 3), whatever the
// local bottom given there: after nothing, after a 3-D quad, after a drawn batch, across the growth of
// the batch's storage and across the chunks of a strip buffer.
TEST_F(GraphicsTest, JoinedStripIsTheJoinedQuadsBitForBit) {
  AddPixels("strip", 16, 32, std::vector<uint32_t>(16 * 32, 0xFFFFFFFF));
  CSpriteList joined(graphics_), strip(graphics_);
  joined.SetTexture("strip");
  strip.SetTexture("strip");
  struct Run {
    int32_t srcLeft, srcRight, dstLeft, dstTop, dstRight, dstBottom;
    int slices;
    float x, y, roll, turn;  // the first slice's point and roll, the roll's change per slice
    bool seed3D, drawBefore, buffered;
  } const runs[] = {
      {0, 16, -6, 2, 6, 0, 5, 100, 100, 270, 3, false, false, false},  // the first quads of the batch
      {0, 16, -6, 2, 6, 0, 8, 102.5f, 99, 273, 0, true, false, false},  // after a 3-D seed; one roll kept
      {2, 14, -8, 0, 8, 10, 3, 50, 60, -0.0f, 1e-42f, false, true, false},  // joined to the drawn batch
      {0, 16, -2147483647, 5, 2147483647, -3, 4, 1e6f, -1e6f, 1e30f, 90, false, false, false},
      {0, 16, -6, 3, 6, 0, 1500, 0, 0, 270, 1.5f, true, false, false},  // grows the storage mid-strip
      {1, 15, -5, 2, 5, 0, 150, 30, 40, 10, 7, false, false, true},     // in chunks of the buffer
      {0, 16, -6, 2, 6, 0, 2000, 5, 5, 0, 0.25f, true, true, true},     // chunks across the growth
  };
  const auto same = [&] { ExpectSameQuads(joined, strip); };
  CAngleCosSin roll;
  for (const Run& r : runs) {
    SCOPED_TRACE(testing::Message() << "run of " << r.slices << " from roll " << r.roll);
    if (r.drawBefore) {
      joined.Draw();
      strip.Draw();
    }
    if (r.seed3D) {
      for (CSpriteList* batch : {&joined, &strip})
        batch->AddSprite3D(0, 0, 16, 32, r.dstLeft, r.dstTop, r.dstRight, 0, r.x, r.y, 0.5f, 1, 1, 0, 0, r.roll + 5,
                           0xFF00FF00, 0x808080);
    }
    std::vector<RolledStripSlice> slices;
    for (int i = 0; i < r.slices; ++i) {
      const float angle = r.roll + r.turn * float(i);
      roll.Update(angle);
      const RolledStripSlice s{r.x + float(i % 97) * 1.25f, r.y - float(i % 89) * 0.75f, roll.Cos(), roll.Sin(),
                               i % 32, i % 32 + 1 + i % 3, 0x80000000u | uint32_t(i * 2654435761u >> 8)};
      slices.push_back(s);
      joined.AddSpriteExRolled(r.srcLeft, s.srcTop, r.srcRight, s.srcBottom, r.dstLeft, r.dstTop, r.dstRight,
                               r.dstBottom, 0, 1, 2, 3, s.x, s.y, s.rollCos, s.rollSin, s.color, 0xFFFFFF);
    }
    if (r.buffered) {
      RolledStripBuffer buffer(&strip, r.srcLeft, r.srcRight, r.dstLeft, r.dstTop, r.dstRight, 0xFFFFFF);
      for (const RolledStripSlice& s : slices) buffer.Add(s);
    } else {
      strip.AddJoinedRolledStrip(r.srcLeft, r.srcRight, r.dstLeft, r.dstTop, r.dstRight, slices, 0xFFFFFF);
    }
    same();
  }
  // No slices add nothing.
  strip.AddJoinedRolledStrip(0, 16, -6, 2, 6, {}, 0xFFFFFF);
  same();
  joined.Draw();
  strip.Draw();
  manager_->DeleteTexture("strip");
}

TEST_F(GraphicsTest, BatchGrowsPastTheOldLimitAndDrawsEveryQuad) {
  AddPixels("dot", 1, 1, {0xFFFFFFFF});
  CSpriteList batch(graphics_);
  batch.SetTexture("dot");
  graphics_->SetBlendMode(2);
  // 50,000 one-pixel quads, more than the fixed array once held; the last lands on (639, 77).
  for (int i = 0; i < 50000; ++i) {
    const int x = i % 640, y = i / 640;
    batch.AddSpriteRect(0, 0, 1, 1, x, y, x + 1, y + 1, 0xFF204060, 0xFFFFFF);
  }
  EXPECT_EQ(batch.GetCount(), 50000);
  // Unsnapped corners on pixel edges: each quad covers exactly the pixel whose centre it holds.
  batch.Draw();
  EXPECT_EQ(batch.GetCount(), 0);
  std::vector<uint32_t> row;
  ASSERT_TRUE(device()->ReadPixels(nullptr, 0, 77, 640, 2, &row));
  int lit = 0;
  for (uint32_t p : row) lit += (p & 0xFFFFFF) != 0;
  EXPECT_EQ(lit, 50000 - 77 * 640);
  manager_->DeleteTexture("dot");
}

TEST_F(GraphicsTest, ReservedRoomKeepsTheQuadsAlreadyAddedAndTheBatchGrowsOnPastIt) {
  AddPixels("dot", 1, 1, {0xFFFFFFFF});
  CSpriteList batch(graphics_);
  batch.SetTexture("dot");
  for (int i = 0; i < 3; ++i) batch.AddSpriteRect(0, 0, 1, 1, i, 0, i + 1, 1, 0xFF204060, 0xFFFFFF);
  const std::vector<ScreenVertex> before(batch.GetVertices().begin(), batch.GetVertices().end());
  batch.Reserve(2);  // less than it holds: nothing changes
  batch.Reserve(5000);
  ASSERT_EQ(batch.GetVertices().size(), before.size());
  EXPECT_EQ(std::memcmp(batch.GetVertices().data(), before.data(), before.size() * sizeof(ScreenVertex)), 0);
  for (int i = 3; i < 12000; ++i) batch.AddSpriteRect(0, 0, 1, 1, i % 640, i / 640, i % 640 + 1, i / 640 + 1, 0xFF204060, 0xFFFFFF);
  EXPECT_EQ(batch.GetCount(), 12000);
  EXPECT_EQ(std::memcmp(batch.GetVertices().data(), before.data(), before.size() * sizeof(ScreenVertex)), 0);
  EXPECT_EQ(batch.GetVertices()[6 * 11999].x, 11999 % 640);
  batch.Draw();
  manager_->DeleteTexture("dot");
}

TEST_F(GraphicsTest, LargeRolledBatchStoresAndDrawsTheFullQuads) {
  AddPixels("dot", 1, 1, {0xFFFFFFFF});
  CSpriteList full(graphics_), rolled(graphics_);
  full.SetTexture("dot");
  rolled.SetTexture("dot");
  graphics_->SetBlendMode(2);
  // Past the streamed-from quad and past two growths of the storage, turned every way. The last 320
  // quads are not turned and lie side by side on row 100 apart from the others: each 2 x 2 quad
  // covers the four pixels around its odd centre, so the row shows that they were drawn.
  constexpr int kQuads = 4 * CSpriteList::kStreamedFrom + 7;
  CAngleCosSin roll;
  for (int i = 0; i < kQuads; ++i) {
    const bool last = i >= kQuads - 320;
    const float x = float(1 + 2 * (i % 320)), y = last ? 101.0f : float(1 + 2 * (i / 320));
    const float r = last ? 0.0f : float(i % 360) + 0.25f;
    roll.Update(r);
    full.AddSprite(0, 0, 2, 2, x, y, 0.5f, 1, 1, 0, 0, r, 0xFF00FF00 | uint32_t(i & 0xFF), 0xFFFFFF);
    rolled.AddSpriteRolled(0, 0, 2, 2, x, y, 0.5f, 1, 1, roll.Cos(), roll.Sin(), 0xFF00FF00 | uint32_t(i & 0xFF),
                           0xFFFFFF);
  }
  ASSERT_EQ(rolled.GetCount(), kQuads);
  const std::span<const ScreenVertex> a = full.GetVertices(), b = rolled.GetVertices();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(ScreenVertex)), 0) << "vertex " << i;
  ASSERT_EQ(std::memcmp(&full.GetLastQuad(), &rolled.GetLastQuad(), sizeof(ScreenVertex[4])), 0);
  rolled.Draw();
  EXPECT_EQ(std::memcmp(&full.GetLastQuad(), &rolled.GetLastQuad(), sizeof(ScreenVertex[4])), 0)
      << "the last quad is kept once drawn";
  std::vector<uint32_t> row;
  ASSERT_TRUE(device()->ReadPixels(nullptr, 0, 101, 640, 1, &row));
  int lit = 0;
  for (uint32_t p : row) lit += (p & 0x00FF00) == 0x00FF00;
  EXPECT_EQ(lit, 640);
  full.Draw();
  manager_->DeleteTexture("dot");
}

TEST_F(GraphicsTest, BatchWithoutItsTextureKeepsItsQuadsUntilItIsBack) {
  AddPixels("later", 1, 1, {0xFFFFFFFF});
  CSpriteList batch(graphics_);
  batch.SetTexture("later");
  batch.AddSpriteRect(0, 0, 1, 1, 10, 10, 20, 20, 0xFFFFFFFF, 0xFFFFFF);
  manager_->DeleteTexture("later");
  batch.AddSpriteRect(0, 0, 1, 1, 30, 30, 40, 40, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(batch.GetCount(), 1) << "nothing is added without the texture";
  batch.Draw();
  EXPECT_EQ(batch.GetCount(), 1) << "nothing drawn, the quad stays";
  EXPECT_EQ(Pixel(15, 15), 0xFF000000u);
  AddPixels("later", 1, 1, {0xFFFF0000});
  batch.Draw();
  EXPECT_EQ(batch.GetCount(), 0);
  EXPECT_EQ(Pixel(15, 15), 0xFFFF0000u);
  manager_->DeleteTexture("later");
}

TEST_F(GraphicsTest, SheetOfNRowsShowsNMinusOneBands) {
  AddPixels("circle", 64, 8, std::vector<uint32_t>(64 * 8, 0xFFFFFFFF));
  CSheetBase sheet;
  ASSERT_EQ(sheet.Create(graphics_, "circle", 4, 0, 0, 64, 8, 40, 40), 1);
  ASSERT_EQ(sheet.GetRows().size(), 4u);
  EXPECT_EQ(sheet.GetRows()[1].left[1], -10.0f);  // rows at -20, -10, 0, 10
  EXPECT_EQ(sheet.GetRows()[1].leftUV[0], 0.25f);
  EXPECT_EQ(sheet.GetRows()[1].rightUV[1], 1.0f);
  sheet.Draw(100, 100, 0.5f, 1, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(100, 85), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(100, 108), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(100, 112), 0xFF000000u) << "below the last row";
  CSheetBase single;
  single.Create(graphics_, "circle", 1, 0, 0, 64, 8, 40, 40);
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  single.Draw(100, 100, 0.5f, 1, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
  EXPECT_EQ(Pixel(100, 90), 0xFF000000u) << "one row draws nothing";
  // A size beyond the integers is kept as it is for the rows.
  CSheetBase wide;
  ASSERT_EQ(wide.Create(graphics_, "circle", 4, 0, 0, 64, 8, 1e30f, 40), 1);
  EXPECT_EQ(wide.GetRows()[0].left[0], -5e29f);
  manager_->DeleteTexture("circle");
}

TEST(ScreenQuad, TransformGivesTheFullMatrixProductsValues) {
  struct Case {
    float x, y, z, sx, sy, yaw, pitch, roll;
  } const cases[] = {
      {100, 200, 0.5f, 1, 1, 0, 0, 0},     {50.25f, 60.75f, 0.5f, 2, 1, 0, 0, 37},
      {320, 240, 1, 0.05f, 1, 0, 0, 90},   {10, -20, 0.1f, 1.5f, 0.5f, 30, 0, 0},
      {-5, 7, 0.25f, 1, 3, 12, 45, 200.5f}, {300, 300, 0, -1, 1, 0, 80, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    ScreenVertex v[4];
    quad::Transform(v, -8, -4, 8, 4, c.x, c.y, c.z, c.sx, c.sy, c.yaw, c.pitch, c.roll);
    D3DXMATRIX s, r, t, m;
    D3DXMatrixScaling(&s, c.sx, c.sy, 0.0f);
    D3DXMatrixRotationYawPitchRoll(&r, c.yaw * kDegreeToRadian, c.pitch * kDegreeToRadian, c.roll * kDegreeToRadian);
    D3DXMatrixTranslation(&t, c.x, c.y, c.z);
    D3DXMatrixMultiply(&m, &s, &r);
    D3DXMatrixMultiply(&m, &m, &t);
    const D3DXVECTOR3 corners[4] = {{-8, -4, 0}, {8, -4, 0}, {-8, 4, 0}, {8, 4, 0}};
    for (int i = 0; i < 4; ++i) {
      D3DXVECTOR4 p;
      D3DXVec3Transform(&p, &corners[i], &m);
      EXPECT_EQ(v[i].x, p.x) << i;
      EXPECT_EQ(v[i].y, p.y) << i;
      EXPECT_EQ(v[i].z, p.z) << i;
      EXPECT_EQ(v[i].rhw, p.w) << i;
    }
  }
}

TEST(ScreenQuad, CentredQuadHalfSizesHoldRectanglesBeyondTheIntRange) {
  struct Case {
    int32_t left, top, right, bottom;
    float halfWidth, halfHeight;
  } const cases[] = {
      {0, 0, 15, 15, 7, 7},  // a 15-px cell spans 14 px
      {-2000000000, 0, 2000000000, 2, 2e9f, 1},
      {0, INT32_MIN, 4, INT32_MAX, 2, 2147483647.0f},
      {INT32_MAX, 0, INT32_MIN, 8, -2147483647.0f, 4},  // reversed: the width is negative
  };
  CTexture texture(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    ScreenVertex v[4];
    quad::BuildCentred(v, texture, c.left, c.top, c.right, c.bottom, 0, 0, 0, 1, 1, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFF);
    EXPECT_EQ(v[0].x, -c.halfWidth);
    EXPECT_EQ(v[3].x, c.halfWidth);
    EXPECT_EQ(v[0].y, -c.halfHeight);
    EXPECT_EQ(v[3].y, c.halfHeight);
  }
}

TEST(ScreenQuad, RolledQuadsAreTheFullQuadsBitForBit) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float kNaN = std::nanf("");
  struct Case {
    int32_t left, top, right, bottom;  // source rectangle; for Build also the local one
    float x, y, z, sx, sy, roll;
    uint32_t color;
  } const cases[] = {
      {0, 0, 15, 15, 100.7f, 50.2f, 0.5f, 1, 1, 90, 0xFFFFFFFF},
      {0, 0, 15, 15, 100.7f, 50.2f, 0.5f, 1, 1, 90, 0x80FF0000},  // the same roll again: kept values
      {16, 0, 31, 16, 0, 0, 0, 1, 1, -0.0f, 0x00000000},            // -0 rolls with a signed-zero sine
      {16, 0, 31, 16, 0, 0, 0, 1, 1, 0.0f, 0x12345678},
      {4, 4, 4, 4, 0, 0, 0, 1, 1, 45, 0xFF00FF00},                   // empty: both ends +0
      {4, 4, 4, 4, -0.0f, -0.0f, -0.0f, -1, -1, 180, 0xFF00FF00},
      {0, 16, 15, 32, 224, 400, 0.5f, 2, 0.5f, 33.3f, 0xFF0000FF},
      {0, 0, 64, 32, -5.5f, 7.25f, 0.25f, -1, 3, 200.5f, 0x7F7F7F7F},
      {0, 0, 3, 9, 1e6f, -1e6f, 1, 0.05f, 1, -720.125f, 0xFFFFFFFF},
      {-2000000000, 0, 2000000000, 2, 10, 10, 0.5f, 1, 1, 1e-42f, 0xFFFFFFFF},  // a roll of no radians
      {0, INT32_MIN, 4, INT32_MAX, 10, 10, 0.5f, 1, 1, 1e30f, 0xFFFFFFFF},
      {INT32_MAX, 0, INT32_MIN, 8, 3, 4, 0.5f, 1, 1, 271, 0xFFFFFFFF},  // reversed source
      {0, 0, 15, 15, 50, 50, 0.5f, kInf, 1, 30, 0xFFFFFFFF},             // the zero column makes NaN z
      {0, 0, 15, 15, 50, 50, 0.5f, 1, kNaN, 60, 0xFFFFFFFF},
      {0, 0, 15, 15, 50, 50, 0.5f, 1, 1, kNaN, 0xFFFFFFFF},
      {0, 0, 15, 15, 50, 50, 0.5f, 1, 1, kInf, 0xFFFFFFFF},
  };
  const auto same = [](const ScreenVertex (&a)[4], const ScreenVertex (&b)[4]) {
    for (int i = 0; i < 4; ++i) {
      const float fa[6] = {a[i].x, a[i].y, a[i].z, a[i].rhw, a[i].u, a[i].v};
      const float fb[6] = {b[i].x, b[i].y, b[i].z, b[i].rhw, b[i].u, b[i].v};
      for (int j = 0; j < 6; ++j) {
        // A NaN's sign and payload follow the operand order the optimiser picks for a sum (it may swap
        // them), so a NaN only has to stay a NaN; every other value keeps its bits.
        if (std::isnan(fa[j]) && std::isnan(fb[j])) continue;
        if (std::bit_cast<uint32_t>(fa[j]) != std::bit_cast<uint32_t>(fb[j])) {
          ADD_FAILURE() << "corner " << i << " field " << j << ": " << fa[j] << " vs " << fb[j];
          return;
        }
      }
      EXPECT_EQ(a[i].diffuse, b[i].diffuse);
      EXPECT_EQ(a[i].specular, b[i].specular);
    }
  };
  CTexture unsized(nullptr);
  CAngleCosSin roll;  // one cache through the table, as a shot keeps it from frame to frame
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom << " roll "
                                    << c.roll << " scale " << c.sx << "," << c.sy);
    roll.Update(c.roll);
    ScreenVertex full[4], rolled[4];
    quad::BuildCentred(full, unsized, c.left, c.top, c.right, c.bottom, c.x, c.y, c.z, c.sx, c.sy, 0, 0, c.roll,
                       c.color, 0xFFFFFF);
    quad::BuildCentredRolled(rolled, unsized, c.left, c.top, c.right, c.bottom, c.x, c.y, c.z, c.sx, c.sy,
                             roll.Cos(), roll.Sin(), c.color, 0xFFFFFF);
    same(full, rolled);
    // The batch's triangle form: corners 0-3, then 2 and 1 again.
    ScreenVertex triangles[6];
    quad::BuildCentredRolledTriangles(triangles, unsized, c.left, c.top, c.right, c.bottom, c.x, c.y, c.z, c.sx, c.sy,
                                      roll.Cos(), roll.Sin(), c.color, 0xFFFFFF);
    const ScreenVertex corners[4] = {triangles[0], triangles[1], triangles[2], triangles[3]};
    const ScreenVertex again[4] = {triangles[0], triangles[5], triangles[4], triangles[3]};
    same(full, corners);
    same(full, again);
    // Non-temporal stores into an aligned batch slot: the same vertices.
    alignas(64) ScreenVertex streamed[6];
    quad::StreamCentredRolledTriangles(streamed, unsized, c.left, c.top, c.right, c.bottom, c.x, c.y, c.z, c.sx, c.sy,
                                       roll.Cos(), roll.Sin(), c.color, 0xFFFFFF);
    quad::FenceStreamedVertices();
    for (int i = 0; i < 6; ++i) {
      const ScreenVertex a[4] = {triangles[i], triangles[i], triangles[i], triangles[i]};
      const ScreenVertex b[4] = {streamed[i], streamed[i], streamed[i], streamed[i]};
      same(a, b);
    }
    const float left = float(c.left), top = float(c.top), right = float(c.right), bottom = float(c.bottom);
    quad::Build(full, unsized, c.left, c.top, c.right, c.bottom, left, top, right, bottom, c.x, c.y, c.z, c.sx, c.sy,
                0, 0, c.roll, c.color, 0x808080);
    quad::BuildRolled(rolled, unsized, c.left, c.top, c.right, c.bottom, left, top, right, bottom, c.x, c.y, c.z, c.sx,
                      c.sy, roll.Cos(), roll.Sin(), c.color, 0x808080);
    same(full, rolled);
    quad::BuildRolledTriangles(triangles, unsized, c.left, c.top, c.right, c.bottom, left, top, right, bottom, c.x, c.y,
                               c.z, c.sx, c.sy, roll.Cos(), roll.Sin(), c.color, 0x808080);
    const ScreenVertex plainCorners[4] = {triangles[0], triangles[1], triangles[2], triangles[3]};
    const ScreenVertex plainAgain[4] = {triangles[0], triangles[5], triangles[4], triangles[3]};
    same(full, plainCorners);
    same(full, plainAgain);
  }
}

TEST(Camera, ClampsElevationAndComputesTheEye) {
  CCamera camera(nullptr);
  camera.SetPosition(1000, 121, 90);
  float r, a, e;
  camera.GetPosition(&r, &a, &e);
  EXPECT_FLOAT_EQ(e, 89.9f);
  camera.SetPosition(1000, 121, -120);
  camera.GetPosition(&r, &a, &e);
  EXPECT_FLOAT_EQ(e, -89.9f);
  CCamera fresh(nullptr);
  fresh.ComputeView();
  float x, y, z;
  fresh.GetEye(&x, &y, &z);
  EXPECT_NEAR(x, -446.0f, 0.1f);
  EXPECT_NEAR(y, 500.0f, 0.1f);
  EXPECT_NEAR(z, 742.3f, 0.1f);
}

}  // namespace
}  // namespace sorvane_test
