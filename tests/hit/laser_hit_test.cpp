// Lasers against the player and enemies through the collision registry: an enemy laser hurts only
// once fully grown, is grazed once per twenty frames, and a player laser damages the enemies it
// crosses.
#include <gtest/gtest.h>

#include <bit>
#include <iterator>

#include "stg/shot/laser_segment.h"
#include "stg/shot/laser_trail.h"

#include "stg/shot/obj_laser.h"
#include "stg/shot/sinuatable_laser.h"
#include "tests/hit/hit_world.h"

namespace hittest {
namespace {

class LaserHitTest : public HitWorld {
 protected:
  // One frame: the player's body (radius 0 at (100, 100)), the shots, the hit pass.
  void Frame() {
    hit_->AddBodyCircle(100, 100, 0, 0, 0);
    shots_->Work();
    hit_->Work();
    hit_->PostFrame();
  }
  // A laser from (x, 50) straight down, 100 long and 16 wide (a segment of half width 4).
  CSTGObjLaser* Laser(float x, int32_t side) {
    auto* laser = new CSTGObjLaser();
    laser->x = x;
    laser->y = 50;
    laser->angle = 90;
    laser->length = 100;
    shots_->AddShot(laser, side, CSTGShotBase::kNoOwner);
    return laser;
  }
};

TEST_F(LaserHitTest, AnEnemyLaserAcrossThePlayerHurtsFromItsNinthFrame) {
  CSTGObjLaser* laser = Laser(100, 1);
  for (int frame = 1; frame <= 8; ++frame) Frame();
  EXPECT_EQ(player_->hits, 0);
  EXPECT_EQ(Graze(), 0);
  Frame();
  EXPECT_EQ(player_->hits, 1);
  EXPECT_EQ(laser->life, 0x1000000 - 1);  // a hit costs the laser one life, and it stays
}

TEST_F(LaserHitTest, ALaserBesideThePlayerIsGrazedOnceInEveryTwentyFrames) {
  // 6 pixels off: outside the half width 4, inside 4 + the graze radius 4.
  CSTGObjLaser* laser = Laser(106, 1);
  laser->growth = 1.0f;
  for (int frame = 0; frame < 45; ++frame) Frame();
  EXPECT_EQ(player_->hits, 0);
  EXPECT_EQ(Graze(), 3);  // frames 0, 20 and 40
}

TEST_F(LaserHitTest, AMovingSegmentAndACurvingTrailHitThePlayerTheyCross) {
  // A segment coming down on the player.
  auto* segment = new CSTGLaser211(100, 60, 4, 90, 20, 16, -65535, 0);
  shots_->AddShot(segment, 1, CSTGShotBase::kNoOwner);
  int frames = 0;
  while (player_->hits == 0 && frames < 30) {
    Frame();
    ++frames;
  }
  // From the seventh frame the segment keeps 24 pixels; the registry reaches a short segment only
  // within 18 pixels of both ends, which the body at 100 is on the twelfth (tail 84, head 108).
  EXPECT_EQ(frames, 12);
  shots_->DeleteAllShots();
  player_->hits = 0;
  // A curving laser heading for the player along its line.
  auto* curving = new CSTGObjSinuatableLaser();
  curving->x = 60;
  curving->y = 100;
  curving->speed = 4;
  curving->length = 32;
  curving->width = 16;
  shots_->AddShot(curving, 1, CSTGShotBase::kNoOwner);
  frames = 0;
  while (player_->hits == 0 && frames < 60) {
    Frame();
    ++frames;
  }
  // Frame 7: the newest segment (84 to 88) has the body within 18 pixels of both its ends.
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(curving->life, 0x10000 - 1);
}

TEST_F(LaserHitTest, APlayerLaserDamagesEveryEnemyItCrossesEachFrame) {
  enemytest::ProbeEnemy* near = Enemy("near", 100, 80);
  enemytest::ProbeEnemy* far = Enemy("far", 100, 120);
  enemytest::ProbeEnemy* aside = Enemy("aside", 130, 100);
  CSTGObjLaser* laser = Laser(100, 0);
  laser->damage = 3;
  for (int frame = 0; frame < 2; ++frame) {
    Body(near, 8, 1);
    Body(far, 8, 2);
    Body(aside, 8, 3);
    shots_->Work();
    hit_->Work();
    hit_->PostFrame();
  }
  EXPECT_DOUBLE_EQ(near->life, 94);
  EXPECT_DOUBLE_EQ(far->life, 94);
  EXPECT_DOUBLE_EQ(aside->life, 100);
}

// Two records alike in every field, reals bit for bit.
void ExpectSameRecord(const CSTGHitRecord& a, const CSTGHitRecord& b) {
  const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
  EXPECT_EQ(a.active, b.active);
  EXPECT_EQ(a.ownerId, b.ownerId);
  EXPECT_EQ(a.ownerKind, b.ownerKind);
  EXPECT_EQ(a.enemy, b.enemy);
  EXPECT_EQ(a.shape, b.shape);
  EXPECT_EQ(a.side, b.side);
  for (auto field : {&CSTGHitRecord::x, &CSTGHitRecord::y, &CSTGHitRecord::r, &CSTGHitRecord::x1, &CSTGHitRecord::y1,
                     &CSTGHitRecord::x2, &CSTGHitRecord::y2, &CSTGHitRecord::halfWidth, &CSTGHitRecord::hitAngle,
                     &CSTGHitRecord::hitX, &CSTGHitRecord::hitY})
    EXPECT_EQ(bits(a.*field), bits(b.*field));
  EXPECT_EQ(std::bit_cast<uint64_t>(a.damage), std::bit_cast<uint64_t>(b.damage));
  EXPECT_EQ(a.recordsHits, b.recordsHits);
  EXPECT_EQ(a.bullet, b.bullet);
  EXPECT_EQ(a.hitsEnemyBullets, b.hitsEnemyBullets);
}

// A trail's segments registered in one call are the records one AddShotLine per step makes (or one
// AddDamageLine for a spell-side laser, nothing for another side): for trails of every length up to
// past the arena's first size, a trail whose ring has wrapped, after other records and in a second
// frame that reuses the records.
TEST_F(LaserHitTest, ATrailsSegmentsAreTheRecordsOfOneLinePerStep) {
  CSTGTaskHit reference;  // not the registry the shots find
  auto* laser = new CSTGObjSinuatableLaser();
  shots_->AddShot(laser, 1, CSTGShotBase::kNoOwner);
  laser->damage = 2.5;
  struct Case {
    size_t points, pushed;  // the trail's size, and the points pushed to reach it
    int32_t side;
    float width;
  } const cases[] = {
      {0, 0, 1, 16}, {1, 1, 1, 16},  {2, 2, 1, 16},   {7, 7, 1, 16},   {8, 8, 1, 16},   {9, 9, 1, 16},
      {15, 15, 0, 6}, {16, 16, 0, 6}, {17, 40, 1, 12}, {64, 64, 1, 12}, {64, 200, 0, 9}, {300, 300, 1, 20},
      {24, 24, 2, 8}, {24, 24, 3, 8},
  };
  // The second frame registers in the other order, so that each reused record held another shape.
  for (int frame = 0; frame < 2; ++frame) {
    for (size_t k = 0; k < std::size(cases); ++k) {
      const Case& c = cases[frame == 0 ? k : std::size(cases) - 1 - k];
      SCOPED_TRACE(testing::Message() << c.points << " points, side " << c.side << ", frame " << frame);
      LaserTrail trail;
      for (size_t i = 0; i < c.pushed; ++i) {
        trail.PushNewest(float(i) * 1.5f + 0.1f, 200.0f - float(i % 17) * 3.25f, float(i) * 7.0f);
        if (trail.Size() > c.points) trail.DropOldest();
      }
      hit_->AddShotCircle(1, 2, 3, 1, 0, nullptr);
      reference.AddShotCircle(1, 2, 3, 1, 0, nullptr);
      stg::RegisterTrailSegments(laser, trail, c.side, c.width);
      const size_t n = trail.Size();
      for (size_t i = n / 8; i + 1 < n && i <= 7 * n / 8 + 1; ++i) {
        const LaserTrailPoint& a = trail[n - 1 - i];
        const LaserTrailPoint& b = trail[n - 2 - i];
        const float half = c.width * 0.5f;
        if (c.side == 1) reference.AddShotLine(a.x, a.y, b.x, b.y, half, 1, 1.0, 0, laser);
        if (c.side == 0) reference.AddShotLine(a.x, a.y, b.x, b.y, half, 0, 2.5, 1, laser);
        if (c.side == 2) reference.AddDamageLine(a.x, a.y, b.x, b.y, half, 2, 2.5, 1, laser->id, stg::DamageOwnerKind::kShot);
      }
    }
    ASSERT_EQ(hit_->GetShotShapeCount(), reference.GetShotShapeCount());
    ASSERT_EQ(hit_->GetDamageCount(), reference.GetDamageCount());
    EXPECT_EQ(hit_->GetShotShapeCount(), 401u);  // 14 circles and 387 segments
    for (size_t i = 0; i < hit_->GetShotShapeCount(); ++i) {
      SCOPED_TRACE(testing::Message() << "shape " << i);
      ExpectSameRecord(hit_->GetShotShape(i), reference.GetShotShape(i));
    }
    for (size_t i = 0; i < hit_->GetDamageCount(); ++i) ExpectSameRecord(hit_->GetDamage(i), reference.GetDamage(i));
    EXPECT_TRUE(laser->hasHitRecords);
    hit_->ClearRecords();
    reference.ClearRecords();
    EXPECT_FALSE(laser->hasHitRecords);
  }
}

}  // namespace
}  // namespace hittest
