// What lasers draw: their batches, colours and quads, the origin glow, the curving laser's running
// alpha and slices, and the pixels Mesa makes of a straight and a curving laser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "framework/graphics/sprite_list.h"
#include "framework/math/int_truncate.h"
#include "stg/builtin_images.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/sinuatable_laser.h"
#include "stg/shot/timed_lasers.h"
#include "tests/shots/shot_world.h"

namespace shottest {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

struct Corners {
  platform::ScreenVertex v[4];
};

class LaserGraphicsTest : public ShotWorld {
 protected:
  // The quads a batch holds, emptied afterwards.
  std::vector<Corners> Quads(CSTGTaskShot::Batch which) {
    CSpriteList* batch = shots_->GetBatch(which);
    const auto v = batch->GetVertices();
    std::vector<Corners> quads;
    for (size_t i = 0; i + 6 <= v.size(); i += 6) quads.push_back({{v[i], v[i + 1], v[i + 2], v[i + 3]}});
    return quads;
  }
  void EmptyBatches() {
    for (int b = 0; b < CSTGTaskShot::kBatchCount; ++b) shots_->GetBatch(CSTGTaskShot::Batch(b))->Draw();
  }
  // "img\Shot.png" with rows 0-9 red, 10-19 green and the rest blue.
  void UseBandedShotImage() {
    manager_->DeleteTexture(stg::kShotImage);
    std::vector<uint32_t> texels(512 * 256, kBlue);
    for (int y = 0; y < 20; ++y)
      std::fill_n(texels.begin() + y * 512, 512, y < 10 ? kRed : kGreen);
    shotImage_ = AddPixels(stg::kShotImage, 512, 256, texels);
  }
  // A curving laser of 8 points at (100, 300) heading right at 10 per frame, 16 wide, on the red
  // cell (1, 1, 20, 20): a slice step of 19 / 8.
  CSTGObjSinuatableLaser* CurvingLaser() {
    auto* laser = Add(new CSTGObjSinuatableLaser());
    laser->x = 100;
    laser->y = 300;
    laser->speed = 10;
    laser->length = 8;
    laser->width = 16;
    laser->SetGraphic(-65535);
    return laser;
  }
  static bool Near(uint32_t argb, int r, int g, int b) {
    const int pr = int(argb >> 16 & 0xFF), pg = int(argb >> 8 & 0xFF), pb = int(argb & 0xFF);
    return std::abs(pr - r) <= 3 && std::abs(pg - g) <= 3 && std::abs(pb - b) <= 3;
  }
};

TEST_F(LaserGraphicsTest, AStraightLaserIsOneQuadFromItsOriginWithItsTopAtTheFarEnd) {
  shots_->GetBatch(CSTGTaskShot::kPlayerAdditive)->SetTexture(stg::kShotImage);
  shots_->SetShotColour(1.0f, 0.5f, 0.0f);
  struct Case {
    int32_t side, dying;
    float growth;
    CSTGTaskShot::Batch batch;
    size_t glowQuads;
  } cases[] = {
      {1, 0, 1.0f, CSTGTaskShot::kBuiltinAdditive, 2},
      {1, 1, 0.5f, CSTGTaskShot::kBuiltinAdditive, 0},
      {0, 0, 0.5f, CSTGTaskShot::kPlayerAdditive, 2},
      {2, 0, 1.0f, CSTGTaskShot::kPlayerAdditive, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " dying " << c.dying);
    EmptyBatches();
    auto* laser = Add(new CSTGObjLaser(), c.side);
    laser->x = 100;
    laser->y = 100;
    laser->length = 200;
    laser->growth = c.growth;
    laser->dying = c.dying;
    laser->fadeAlpha = 200;
    laser->alpha = 128;
    laser->Render();
    std::vector<Corners> quads = Quads(c.batch);
    std::vector<Corners> glow = Quads(CSTGTaskShot::kBuiltinAdditive);
    if (c.batch == CSTGTaskShot::kBuiltinAdditive) glow.erase(glow.begin());
    ASSERT_EQ(quads.size(), c.batch == CSTGTaskShot::kBuiltinAdditive ? 1 + c.glowQuads : 1u);
    ASSERT_EQ(glow.size(), c.glowQuads);
    const Corners& q = quads[0];
    // Angle 0: along +x from the origin over the length, growth x 16 wide; the source top (v of
    // row 1) lies at the far end.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& p : q.v) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      // (255, 200 x 1 x 128 / 255, 200 x 0.5 x 128 / 255, 0)
      EXPECT_EQ(p.diffuse, 0xFF643200u);
      if (p.v == 1.0f / 256) EXPECT_NEAR(p.x, 300, 1e-3);
      if (p.v == 20.0f / 256) EXPECT_NEAR(p.x, 100, 1e-3);
    }
    EXPECT_NEAR(minX, 100, 1e-3);
    EXPECT_NEAR(maxX, 300, 1e-3);
    EXPECT_NEAR(minY, 100 - 8 * c.growth, 1e-3);
    EXPECT_NEAR(maxY, 100 + 8 * c.growth, 1e-3);
    if (c.glowQuads == 2) {
      EXPECT_EQ(glow[0].v[0].diffuse, laser->delayColour);
      EXPECT_EQ(glow[1].v[0].diffuse, 0xFFC0C0C0u);
      EXPECT_NEAR(glow[0].v[3].x - glow[0].v[0].x, 56, 1e-3);  // the flash cell's half width 14, at scale 2
    }
    shots_->DeleteAllShots();
  }
}

TEST_F(LaserGraphicsTest, AMovingSegmentShowsItsFlashWhileDelayedThenAQuadFromItsTail) {
  auto* laser = Add(new CSTGLaser211(100, 100, 10, 0, 30, 10, -65535, 1));
  laser->Render();
  std::vector<Corners> flash = Quads(CSTGTaskShot::kBuiltinAdditive);
  ASSERT_EQ(flash.size(), 1u);
  EXPECT_EQ(flash[0].v[0].diffuse, laser->delayColour);
  EmptyBatches();
  for (int i = 0; i < 7; ++i) shots_->Work();  // 1 delayed, then 6 moves: head 160, tail 120
  ASSERT_FLOAT_EQ(laser->tailX, 120);
  laser->fadeAlpha = 100;
  laser->alpha = 0;  // the segment ignores the object alpha
  laser->Render();
  std::vector<Corners> quads = Quads(CSTGTaskShot::kBuiltinAdditive);
  ASSERT_EQ(quads.size(), 1u);
  float minX = 1e9f, maxX = -1e9f;
  for (const auto& p : quads[0].v) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    EXPECT_EQ(p.diffuse, 0xFF646464u);
  }
  EXPECT_NEAR(minX, 120, 1e-3);
  EXPECT_NEAR(maxX, 160, 1e-3);
}

TEST_F(LaserGraphicsTest, ACurvingLaserFadesInOverItsNewestHalfAndTakesSliceKPlusOne) {
  CSTGObjSinuatableLaser* laser = CurvingLaser();
  laser->Render();
  EXPECT_TRUE(Quads(CSTGTaskShot::kBuiltinAdditive).empty());
  for (int i = 0; i < 8; ++i) shots_->Work();
  laser->Render();
  const std::vector<Corners> quads = Quads(CSTGTaskShot::kBuiltinAdditive);
  ASSERT_EQ(quads.size(), 8u);
  // Newest first: 0, 64, 128, 192 while k < 4, then 31 less each.
  const uint32_t alphas[] = {0, 64, 128, 192, 161, 130, 99, 68};
  for (size_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const uint32_t a = alphas[k];
    EXPECT_EQ(quads[k].v[0].diffuse, 0xFF000000u | a << 16 | a << 8 | a);
    // The slice of point k starts (k + 1) steps below the source top.
    const int top = int(1 + (k + 1) * (19.0f / 8)), bottom = int(1 + (k + 2) * (19.0f / 8));
    EXPECT_FLOAT_EQ(quads[k].v[0].v, top / 256.0f);
    EXPECT_FLOAT_EQ(quads[k].v[2].v, bottom / 256.0f);
    // Its own edge lies 2 pixels (the truncated step) ahead of its point; the other edge joins the
    // newer quad's.
    EXPECT_NEAR(quads[k].v[0].x, 180 - 10 * float(k) + 2, 1e-3);
    if (k > 0) EXPECT_FLOAT_EQ(quads[k].v[2].x, quads[k - 1].v[0].x);
  }
}

// The slices' rows and colours are kept from frame to frame while the laser's look is unchanged: the
// quads stay those of the whole computation made afresh each frame (as below, one joined quad per
// point), bit for bit, while the trail grows, turns and slides, and after each change of fade,
// colour factor, object alpha, length (also below the trail's size) and graphic.
TEST_F(LaserGraphicsTest, ACurvingLaserKeepsItsSlicesOnlyWhileItsLookIsUnchanged) {
  CSTGObjSinuatableLaser* laser = CurvingLaser();
  laser->length = 20;
  laser->speed = 3;
  CSpriteList reference(graphics_);
  reference.SetTexture(stg::kShotImage);
  CSpriteList* batch = shots_->GetBatch(CSTGTaskShot::kBuiltinAdditive);
  const auto expected = [&] {
    const CSTGObjSinuatableLaser& l = *laser;
    const float step = float(int64_t(l.rect.bottom) - l.rect.top) / float(l.length);
    const int32_t left = TruncateToInt32(-l.width * 0.5f), top = TruncateToInt32(step);
    const int32_t right = TruncateToInt32(l.width * 0.5f), half = l.length / 2, fall = 255 / l.length;
    const auto srcTop = float(l.rect.top);
    int32_t a = l.fadeAlpha;
    float offset = 0.0f;
    const size_t n = l.Trail().Size();
    for (size_t k = 0; k < n; ++k) {
      const LaserTrailPoint& p = l.Trail()[n - 1 - k];
      a -= fall;
      if (k < size_t(half)) a = int32_t(int64_t(k) * 256 / half);
      a = std::max(0, std::min(a, l.fadeAlpha));
      offset += step;
      const auto fa = float(a);
      const auto byte = [](float v) { return uint32_t(TruncateToInt32(v)) & 0xFFu; };
      const uint32_t colour = 0xFF000000u | byte(fa * l.factorRed * l.alpha / 255.0f) << 16 |
                              byte(fa * l.factorGreen * l.alpha / 255.0f) << 8 | byte(fa * l.factorBlue * l.alpha / 255.0f);
      reference.AddSpriteExRolled(l.rect.left, TruncateToInt32(srcTop + offset), l.rect.right,
                                  TruncateToInt32(srcTop + offset + step), left, top, right, 0, 0, 1, 2, 3, p.x, p.y,
                                  p.rollCos, p.rollSin, colour, 0x00FFFFFF);
    }
  };
  for (int frame = 0; frame < 60; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    laser->angle += 7.0f;
    if (frame == 25) laser->fadeAlpha = 200;
    if (frame == 28) laser->factorGreen = 0.5f;
    if (frame == 31) laser->alpha = 0.25f;
    if (frame == 34) laser->length = 12;  // the trail holds more points than its length for a while
    if (frame == 40) laser->SetGraphic(kFirstBuiltinShotGraphic + 7);
    if (frame == 44) laser->length = 30;
    if (frame == 47) laser->width = 9;
    shots_->Work();
    laser->Render();
    expected();
    const auto a = reference.GetVertices(), b = batch->GetVertices();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(a[i])), 0) << "vertex " << i;
    reference.Draw();
    EmptyBatches();
  }
  EXPECT_GT(laser->Trail().Size(), 20u);
}

TEST_F(LaserGraphicsTest, TimedLasersIgnoreTheObjectAlphaAndTheStraightOnesAlwaysGlowWhileAlive) {
  auto* straight = Add(new CSTGLaser201(100, 100, 50, 16, 65536, -65535, 0));
  straight->alpha = 0;
  straight->originGlow = 0;
  straight->fadeAlpha = 100;
  straight->Render();
  std::vector<Corners> quads = Quads(CSTGTaskShot::kBuiltinAdditive);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].v[0].diffuse, 0xFF646464u);
  EmptyBatches();
  straight->dying = 1;
  straight->Render();
  EXPECT_EQ(Quads(CSTGTaskShot::kBuiltinAdditive).size(), 1u);
  EmptyBatches();
  auto* curving = Add(new CSTGLaser203(100, 300, 16, 8, -65535, 0));
  curving->SetLaserDataC(0, 10, 0, 0, 0, 0);
  for (int i = 0; i < 8; ++i) curving->Work();
  curving->alpha = 0;
  curving->Render();
  quads = Quads(CSTGTaskShot::kBuiltinAdditive);
  ASSERT_EQ(quads.size(), 8u);
  EXPECT_EQ(quads[3].v[0].diffuse, 0xFFC0C0C0u);  // the running alpha 192 alone
}

TEST_F(LaserGraphicsTest, ATimedCurvingLaserTakesALengthPastTheLimitAsTheLimitAndDrawsItsTrail) {
  auto* curving = Add(new CSTGLaser203(100, 300, 16, std::numeric_limits<int32_t>::max(), -65535, 0));
  EXPECT_EQ(curving->length, kMaximumTrailLength);
  curving->SetLaserDataC(0, 1, 0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) curving->Work();
  curving->Render();
  EXPECT_EQ(Quads(CSTGTaskShot::kBuiltinAdditive).size(), 3u);
}

TEST_F(LaserGraphicsTest, PixelsShowTheStraightLaserAlongItsAngleAndTheCurvingLaserSliceBySlice) {
  UseBandedShotImage();
  auto* straight = Add(new CSTGObjLaser());
  straight->x = 100;
  straight->y = 100;
  straight->length = 200;
  straight->growth = 1.0f;
  straight->originGlow = 0;
  CSTGObjSinuatableLaser* curving = CurvingLaser();
  for (int i = 0; i < 8; ++i) curving->Work();
  shots_->Render();
  // The source top (red) at the far end, green towards the origin, nothing behind or beside it.
  EXPECT_TRUE(Near(Pixel(290, 100), 255, 0, 0)) << std::hex << Pixel(290, 100);
  EXPECT_TRUE(Near(Pixel(150, 100), 0, 255, 0)) << std::hex << Pixel(150, 100);
  EXPECT_TRUE(Near(Pixel(90, 100), 0, 0, 0)) << std::hex << Pixel(90, 100);
  EXPECT_TRUE(Near(Pixel(200, 112), 0, 0, 0)) << std::hex << Pixel(200, 112);
  // Curving: the quad of point 1 (x 172-182) takes rows 5-8 at alpha 64, point 3 (152-162) rows
  // 10-13 at 192, and the oldest (112-122) rows 20-22, below the source rectangle, at 68.
  EXPECT_TRUE(Near(Pixel(177, 300), 64, 0, 0)) << std::hex << Pixel(177, 300);
  EXPECT_TRUE(Near(Pixel(157, 300), 0, 192, 0)) << std::hex << Pixel(157, 300);
  EXPECT_TRUE(Near(Pixel(117, 300), 0, 0, 68)) << std::hex << Pixel(117, 300);
  EXPECT_TRUE(Near(Pixel(157, 312), 0, 0, 0)) << std::hex << Pixel(157, 312);
  EXPECT_TRUE(Near(Pixel(105, 300), 0, 0, 0)) << std::hex << Pixel(105, 300);
}

}  // namespace
}  // namespace shottest
