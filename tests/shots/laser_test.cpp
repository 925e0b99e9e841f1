// Lasers: the straight laser's growth and segment, the moving segment's stretch and travel, the
// curving laser's trail and segments, their deletion, and their bonus items.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "stg/shot/obj_laser.h"
#include "stg/shot/sinuatable_laser.h"
#include "tests/shots/shot_world.h"

namespace shottest {
namespace {

class LaserTest : public ShotWorld {
 protected:
  // One manager work pass with the registrations of this frame only.
  void Frame() {
    registry_->lines.clear();
    shots_->Work();
  }
  // A straight laser at (100, 200) pointing down, `length` long.
  CSTGObjLaser* Straight(int32_t side, float length = 100.0f, int32_t delay = 0) {
    auto* laser = new CSTGObjLaser();
    laser->x = 100;
    laser->y = 200;
    laser->angle = 90;
    laser->length = length;
    laser->delay = delay;
    return Add(laser, side);
  }
  CSTGObjSinuatableLaser* Curving(int32_t length, float x = 100.0f, float y = 100.0f) {
    auto* laser = new CSTGObjSinuatableLaser();
    laser->x = x;
    laser->y = y;
    laser->speed = 2;
    laser->angle = 0;
    laser->length = length;
    laser->width = 12;
    return Add(laser);
  }
};

TEST_F(LaserTest, AnEnemyStraightLaserHurtsOnlyOnceFullyGrownAndOthersFromTheFirstFrame) {
  struct Case {
    int32_t side, delay;
    int firstFrame;  // the first frame that registers
  } cases[] = {{1, 0, 9}, {1, 3, 12}, {0, 0, 1}, {2, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " delay " << c.delay);
    CSTGObjLaser* laser = Straight(c.side, 100.0f, c.delay);
    laser->damage = 2.5;
    for (int frame = 1; frame <= c.firstFrame; ++frame) {
      Frame();
      if (frame < c.firstFrame) {
        EXPECT_TRUE(registry_->lines.empty()) << frame;
        continue;
      }
      ASSERT_EQ(registry_->lines.size(), 1u) << frame;
      const Line& line = registry_->lines[0];
      EXPECT_FLOAT_EQ(line.x1, 100);
      EXPECT_FLOAT_EQ(line.y1, 200);
      EXPECT_NEAR(line.x2, 100, 1e-4);
      EXPECT_FLOAT_EQ(line.y2, 300);
      EXPECT_FLOAT_EQ(line.width, 8);  // width 16 x 0.5
      EXPECT_EQ(line.side, c.side);
      EXPECT_EQ(line.isDamage, c.side == 2);
      EXPECT_DOUBLE_EQ(line.damage, c.side == 1 ? 1.0 : 2.5);
      if (c.side == 2) {
        EXPECT_EQ(line.owner, laser->id);
        EXPECT_EQ(line.ownerKind, stg::DamageOwnerKind::kShot);
        EXPECT_EQ(line.penetrating, 1);  // hits enemy bullets
      } else {
        EXPECT_EQ(line.bullet, laser);
        EXPECT_EQ(line.penetrating, c.side == 0 ? 1 : 0);
      }
    }
    if (c.side == 1) EXPECT_EQ(laser->growth, 1.0f);
    shots_->DeleteAllShots();
  }
}

TEST_F(LaserTest, AStraightLaserRegistersNothingWhileFadedDyingOrWithoutCollision) {
  CSTGObjLaser* faded = Straight(0);
  faded->fadeAlpha = 254;
  CSTGObjLaser* off = Straight(0);
  off->hitsPlayer = 0;
  Frame();
  EXPECT_TRUE(registry_->lines.empty());
  // A dying laser darkens by 25 per frame and is gone once below 0.
  CSTGObjLaser* dying = Straight(0);
  dying->life = 0;
  const int32_t id = dying->id;
  int frames = 0;
  while (Listed(id) && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 11);  // 255 - 11 x 25 < 0
}

TEST_F(LaserTest, AMovingSegmentStretchesToItsLengthThenTravelsAndGoesWhenItsTailLeavesTheField) {
  auto* laser = Add(new CSTGLaser211(224, 100, 4, 90, 120, 10, -65535, 0));
  const int32_t id = laser->id;
  std::vector<float> tailYs;
  float gap = 0;
  int frame = 0;
  while (Listed(id) && frame < 200) {
    Frame();
    ++frame;
    if (!Listed(id)) break;
    tailYs.push_back(laser->tailY);
    gap = laser->y - laser->tailY;
    ASSERT_EQ(registry_->lines.size(), 1u);
    EXPECT_FLOAT_EQ(registry_->lines[0].y1, laser->tailY);
    EXPECT_FLOAT_EQ(registry_->lines[0].y2, laser->y);
    EXPECT_FLOAT_EQ(registry_->lines[0].width, 5);
  }
  // The tail starts on the 32nd moving frame, when the distance (124) first exceeds 120, and keeps
  // 124 pixels from then on.
  EXPECT_FLOAT_EQ(tailYs[30], 100);
  EXPECT_FLOAT_EQ(tailYs[31], 104);
  EXPECT_NEAR(gap, 124, 1e-3);
  // Removed at the update after its tail passed the field's bottom (464), not 64 pixels beyond it.
  EXPECT_GT(tailYs.back(), 464);
  EXPECT_LT(tailYs.back(), 469);
  EXPECT_EQ(frame, static_cast<int>(tailYs.size()) + 1);
}

TEST_F(LaserTest, AMovingSegmentWaitsOutItsDelayAndDiesOnItsKillTime) {
  auto* laser = Add(new CSTGLaser211(224, 100, 4, 90, 50, 10, -65535, 2));
  laser->SetKillTime(3);
  Frame();
  Frame();
  EXPECT_EQ(laser->y, 100);
  EXPECT_TRUE(registry_->lines.empty());
  const int32_t id = laser->id;
  // The laser kill time is not the bullet kill time: it keeps living.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(Listed(id));
  laser->killTime = 2;
  Frame();
  Frame();
  EXPECT_TRUE(Listed(id));
  Frame();
  EXPECT_FALSE(Listed(id));
}

TEST_F(LaserTest, ACurvingLaserIsInertBelowEightPointsAndRegistersTheMiddleOfItsTrail) {
  CSTGObjSinuatableLaser* inert = Curving(7);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(inert->x, 100);
  EXPECT_EQ(inert->frameCounter, 0);
  EXPECT_TRUE(inert->Trail().Empty());
  shots_->DeleteAllShots();

  CSTGObjSinuatableLaser* laser = Curving(8);
  // Frames 1 .. 12: segments registered after each.
  const size_t expected[] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 6};
  for (size_t frame = 0; frame < std::size(expected); ++frame) {
    Frame();
    EXPECT_EQ(registry_->lines.size(), expected[frame]) << "frame " << frame + 1;
  }
  // A full trail of 8: the six segments between the seven oldest points, newest first.
  ASSERT_EQ(laser->Trail().Size(), 8u);
  ASSERT_EQ(registry_->lines.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    const LaserTrailPoint& a = laser->Trail()[6 - i];
    const LaserTrailPoint& b = laser->Trail()[5 - i];
    EXPECT_EQ(registry_->lines[i].x1, a.x) << i;
    EXPECT_EQ(registry_->lines[i].x2, b.x) << i;
    EXPECT_FLOAT_EQ(registry_->lines[i].width, 6);
    EXPECT_EQ(registry_->lines[i].side, 1);
  }
  EXPECT_EQ(laser->Trail().Oldest().x, 100 + 2 * 5);  // the trail slides
}

TEST_F(LaserTest, ACurvingLaserSurvivesWhileItsHeadOrItsOldestPointIsInsideTheClip) {
  // A trail of 102, 104, 106, 108 with the head at 108; the clip's left and right margins move.
  struct Case {
    float left, right;
    bool survives;
  } cases[] = {
      {64, 64, true},
      {-72, 64, true},    // clip from 104: the oldest point is out, the head in
      {64, -310, true},   // clip up to 106: the head is out, the oldest point in
      {-72, -310, false}, // both out
  };
  for (const Case& c : cases) {
    shots_->SetAutoDeleteClip(64, 64, 64, 64);
    CSTGObjSinuatableLaser* laser = Curving(8);
    const int32_t id = laser->id;
    for (int i = 0; i < 4; ++i) Frame();
    shots_->SetAutoDeleteClip(c.left, 64, c.right, 64);
    Frame();
    EXPECT_EQ(Listed(id), c.survives) << c.left << " " << c.right;
    shots_->DeleteAllShots();
  }
  // An empty trail is never removed at the clip.
  auto* empty = Curving(8, 1000);
  empty->delay = 5;
  Frame();
  EXPECT_TRUE(Listed(empty->id));
}

TEST_F(LaserTest, StraightLasersBecomeARowOfItemsAlongTheirLength) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float length, growth;
    bool damage;
    size_t items;
    int32_t value;
  } cases[] = {
      {"to item, grown", 100, 1.0f, false, 7 + 1, 300},
      {"to item, growing", 100, 0.5f, false, 1, 300},
      {"damage, growing", 100, 0.5f, true, 7 + 1, 100},
      {"a length of 1e9 stops after 65536 pixels", 1e9f, 1.0f, false, 4096 + 1, 300},
      {"an infinite length likewise", inf, 1.0f, true, 4096 + 1, 100},
      {"a NaN length gives only the origin", std::nanf(""), 1.0f, false, 1, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    items_->bonuses.clear();
    CSTGObjLaser* laser = Straight(1, c.length);
    laser->angle = 0;
    laser->growth = c.growth;
    laser->life = 10;
    if (c.damage) {
      laser->Damage(9, 1);
      EXPECT_TRUE(items_->bonuses.empty());
      laser->Damage(1, 1);
    } else {
      laser->ToItem();
    }
    ASSERT_EQ(items_->bonuses.size(), c.items);
    if (c.items == 8) {
      for (size_t i = 0; i < 7; ++i) EXPECT_EQ(items_->bonuses[i], (Bonus{100 + 16 * int32_t(i), 200, c.value})) << i;
    }
    EXPECT_EQ(items_->bonuses.back(), (Bonus{100, 200, c.value}));
    EXPECT_EQ(laser->dying, 1);
    EXPECT_EQ(laser->fadeAlpha, 0);
    // Gone at the next update.
    const int32_t id = laser->id;
    Frame();
    EXPECT_FALSE(Listed(id));
  }
  // Without to-item the laser only dies.
  items_->bonuses.clear();
  CSTGObjLaser* laser = Straight(1);
  laser->toItem = 0;
  laser->ToItem();
  EXPECT_TRUE(items_->bonuses.empty());
  EXPECT_EQ(laser->dying, 1);
}

TEST_F(LaserTest, CurvingLasersKeepTheBulletConversionAtTheirHead) {
  CSTGObjSinuatableLaser* laser = Curving(8);
  for (int i = 0; i < 3; ++i) Frame();
  laser->ToItem();
  ASSERT_EQ(items_->bonuses.size(), 1u);
  EXPECT_EQ(items_->bonuses[0], (Bonus{106, 100, 300}));
}

TEST_F(LaserTest, LasersCanBeGrazedOnceInEveryTwentyFrames) {
  CSTGObjLaser* laser = Straight(1);
  std::vector<int> open;
  for (int frame = 0; frame < 45; ++frame) {
    laser->canGraze = 0;  // as a graze leaves it
    Frame();
    if (laser->canGraze == 1) open.push_back(frame);
  }
  EXPECT_EQ(open, (std::vector<int>{0, 20, 40}));
}

}  // namespace
}  // namespace shottest
