// Lasers against the player and enemies through the collision registry: an enemy laser hurts only
// once fully grown, is grazed once per twenty frames, and a player laser damages the enemies it
// crosses.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hittest
