// The bullets: their frames of removal, paths and lives; the circles they register; the items they
// become; the angle to the player.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stg/stage/stg_system.h"
#include "tests/shots/shot_world.h"

namespace shottest {
namespace {

class BulletTest : public ShotWorld {};

// One flight. The shot is made only when its case runs, and the raw pointer goes straight to the
// shot manager; the test never frees it.
struct Path {
  const char* name;
  std::function<CSTGShotBase*()> make;
  int32_t side;
  int32_t frames;         // updates run (or until removed)
  int32_t removedAt;      // the update that removed it; 0: still listed
  float x = 0, y = 0, angle = 0;  // after the updates, while listed
  int32_t dying = 0;
};

// Runs each shot until it is removed or its frames are used up. The two accelerating rows show
// that the speed changes before the step: from 1 by 0.5 up to 2 the steps are 1.5 + 2 + 2 = 5.5,
// and from 3 by -1.5 down to 1 they are 1.5 + 1 + 1 = 3.5.
TEST_F(BulletTest, RemovalFramesPathsAndLives) {
  const Path cases[] = {
      {"kill time 5: removed on the sixth update", [] {
         // Five updates count the kill time from 5 down to 0, and the sixth removes the shot.
         auto* s = new CSTGShot301(100, 100, 0, 0, -65535, 0, 5);
         s->SetKillTime(5);
         return s;
       }, 1, 20, 6},
      {"a delay of 3 holds the countdown", [] {
         // The countdown waits for the delay, so the removal moves from update 6 to 3 + 6 = 9.
         auto* s = new CSTGShot301(100, 100, 0, 0, -65535, 3, 5);
         s->SetKillTime(5);
         return s;
       }, 1, 20, 9},
      {"auto-delete 0: neither kill time nor clip remove it", [] {
         // Starts far outside the clip and would run out of kill time at update 6, yet flies all
         // 20 updates, from 1000 to 1020.
         auto* s = new CSTGShot301(1000, 1000, 1, 0, -65535, 0, 5);
         s->SetKillTime(5);
         s->autoDelete = 0;
         return s;
       }, 1, 20, 0, 1020, 1000, 0, 0},
      {"on the clip's right edge it stays", [] { return new CSTGShot301(480, 100, 0, 0, -65535, 0, 5); }, 1, 3, 0,
       480, 100, 0, 0},
      {"a dying enemy bullet fades 60 updates", [] { return new CSTGShot301(100, 100, 0, 0, -65535, 0, 0); }, 1, 80,
       60},
      {"a player-side bullet at life 0 vanishes at the next update",
       [] { return new CSTGShot301(100, 100, 0, 0, -65535, 0, 0); }, 0, 5, 1},
      {"a spell-side one too", [] { return new CSTGShot301(100, 100, 0, 0, -65535, 0, 0); }, 2, 5, 1},
      {"a straight bullet at speed 2 and 90 degrees", [] { return new CSTGShot301(100, 100, 2, 90, -65535, 0, 5); }, 1,
       3, 0, 100, 106, 90, 0},
      {"an accelerating bullet held at its maximum",
       [] { return new CSTGShot311(100, 100, 1, 0, 0.5f, 2, -65535, 0, 5); }, 1, 3, 0, 105.5f, 100, 0, 0},
      {"a slowing bullet held at its minimum",
       [] { return new CSTGShot311(100, 100, 3, 0, -1.5f, 1, -65535, 0, 5); }, 1, 3, 0, 103.5f, 100, 0, 0},
      {"velocity (0, 2) + (0, 0.1) up to 3, its angle following",
       [] { return new CSTGShot321(100, 100, 0, 2, 0, 0.1f, 0, 3, -65535, 0, 5); }, 1, 12, 0, 100, 100 + 2.1f + 2.2f +
       2.3f + 2.4f + 2.5f + 2.6f + 2.7f + 2.8f + 2.9f + 3 + 3 + 3, 90, 0},
      {"the base bullet leaves at the field plus 64 whatever its flag", [] {
         // Starts exactly on the limit, 32 - 64 = -32, which still counts as inside. The first
         // update takes it to -33 and the second removes it, although autoDelete is 0.
         auto* s = new CSTGShotType01();
         s->x = 32 - 64;
         s->y = 100;
         s->speed = 1;
         s->angle = 180;
         s->life = 5;
         s->autoDelete = 0;
         return s;
       }, 1, 5, 2},
  };
  for (const Path& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears shots that earlier cases left flying, so that each case runs alone.
    shots_->DeleteAllShots();
    CSTGShotBase* shot = c.make();
    const int32_t id = shots_->AddShot(shot, c.side, 0x10000);
    int32_t removedAt = 0;
    for (int32_t frame = 1; frame <= c.frames && removedAt == 0; ++frame) {
      shots_->Work();
      // Asks by id, because the pointer must not be read once the manager has dropped the shot.
      // For the same reason a removed shot skips the position checks below.
      if (!Listed(id)) removedAt = frame;
    }
    EXPECT_EQ(removedAt, c.removedAt);
    if (removedAt != 0) continue;
    EXPECT_NEAR(shot->x, c.x, 1e-4);
    EXPECT_NEAR(shot->y, c.y, 1e-4);
    EXPECT_NEAR(shot->angle, c.angle, 1e-4);
    EXPECT_EQ(shot->dying, c.dying);
  }
}

// The kill-time countdown of every shot class: one a frame once the delay is over, down to 0, and an
// unlimited kill time (below 0) left as it is.
TEST(ShotKillTime, CountsDownOnceTheDelayIsOverAndLeavesAnUnlimitedOneAsItIs) {
  struct Probe : CSTGShotBase {
    using CSTGShotBase::CountDownKillTime;
  };
  // A delay of 0 or below counts as over. Negative kill times keep their very value: -7 is not
  // turned into -1.
  const struct Case {
    int32_t delay, killTime, expected;
  } cases[] = {{0, 5, 4}, {-1, 5, 4}, {1, 5, 5}, {0, 1, 0}, {0, 0, 0}, {0, -1, -1}, {0, -7, -7}};
  for (const Case& c : cases) {
    Probe probe;
    probe.delay = c.delay;
    probe.killTime = c.killTime;
    probe.CountDownKillTime();
    EXPECT_EQ(probe.killTime, c.expected) << "delay " << c.delay << ", kill time " << c.killTime;
  }
}

// One update adds the acceleration (0, 1) to the velocity (1, 0), and the resulting (1, 1) points
// to 45 degrees. The x maximum of 0 leaves the x velocity alone, as its acceleration is 0.
TEST_F(BulletTest, TheShot321AngleFollowsItsVelocity) {
  auto* shot = Add(new CSTGShot321(100, 100, 1, 0, 0, 1, 0, 1, -65535, 0, 5));
  shots_->Work();
  EXPECT_NEAR(shot->angle, 45.0f, 1e-4);
}

// The direction has to be taken from the angle at each update, not kept from the start: (100, 100)
// goes to (102, 100), (102, 102) and (104, 102).
TEST_F(BulletTest, ABulletTurnedInFlightMovesAlongItsNewAngle) {
  auto* shot = Add(new CSTGShot301(100, 100, 2, 0, -65535, 0, 5));
  shots_->Work();
  shot->angle = 90;
  shots_->Work();
  shot->angle = -0.0f;  // along +x again, as 0
  shots_->Work();
  EXPECT_FLOAT_EQ(shot->x, 104);
  EXPECT_FLOAT_EQ(shot->y, 102);
}

struct Chain {
  const char* name;
  SourceRect rect;
  int32_t side;
  float angle;
  bool near;
  std::vector<std::pair<float, float>> centres;
  float radius;
};

// An enemy circle has a third of the shorter side less 3 as its radius, in whole numbers and at
// least 3: 20 / 3 - 3 = 3, while 9 / 3 - 3 = 0 is raised to 3. The longer side, width or height,
// lies along the angle. 40 holds 10 four times, so four circles stand one radius apart, beginning
// two radii behind the centre at 100 - 2 * 3 = 94.
TEST_F(BulletTest, HitCircleChainsBySizeSideAndAngle) {
  const Chain cases[] = {
      {"20 x 20 enemy: one circle of 3", {0, 0, 20, 20}, 1, 0, true, {{100, 100}}, 3},
      {"9 x 9 enemy: also 3", {0, 0, 9, 9}, 1, 0, true, {{100, 100}}, 3},
      {"30 x 30 enemy: 30 / 3 - 3", {0, 0, 30, 30}, 1, 0, true, {{100, 100}}, 7},
      {"10 x 40 enemy at angle 0: four circles", {0, 0, 10, 40}, 1, 0, true, {{94, 100}, {97, 100}, {100, 100}, {103, 100}}, 3},
      {"10 x 40 enemy at angle 90", {0, 0, 10, 40}, 1, 90, true, {{100, 94}, {100, 97}, {100, 100}, {100, 103}}, 3},
      {"a reversed rectangle counts its size", {20, 20, 0, 0}, 1, 0, true, {{100, 100}}, 3},
      {"far from the player: nothing", {0, 0, 20, 20}, 1, 0, false, {}, 0},
      {"player 20 x 20: half the size", {0, 0, 20, 20}, 0, 0, false, {{100, 100}}, 10},
      {"spell 20 x 20: the size itself", {0, 0, 20, 20}, 2, 0, false, {{100, 100}}, 20},
      {"an empty rectangle: nothing", {0, 0, 0, 20}, 1, 0, true, {}, 0},
  };
  for (const Chain& c : cases) {
    SCOPED_TRACE(c.name);
    registry_->circles.clear();
    // The registry's answer to whether the player is near. Only the enemy side depends on it; the
    // player and spell rows register although it is false.
    registry_->near = c.near;
    CSTGShotBase shot;
    shot.side = c.side;
    shot.RegisterHitCircles(100, 100, c.rect, c.angle);
    ASSERT_EQ(registry_->circles.size(), c.centres.size());
    for (size_t i = 0; i < c.centres.size(); ++i) {
      EXPECT_NEAR(registry_->circles[i].x, c.centres[i].first, 1e-4) << i;
      EXPECT_NEAR(registry_->circles[i].y, c.centres[i].second, 1e-4) << i;
      EXPECT_FLOAT_EQ(registry_->circles[i].r, c.radius);
      EXPECT_EQ(registry_->circles[i].side, c.side);
      EXPECT_EQ(registry_->circles[i].bullet, &shot);
    }
  }
}

// The base bullet's own Work registers its hit circles whatever its collide flag, sized by its side:
// a spell-side bullet keeps the full size and registers without asking whether the player is near.
TEST_F(BulletTest, TheBaseBulletRegistersItsCirclesBySide) {
  struct Case {
    const char* name;
    int32_t side;
    bool near;
    std::vector<float> xs;  // the centres along +x, at y 100
    float radius;
  };
  const Case cases[] = {
      {"spell side: the size itself, far from the player", 2, false, {80, 100}, 20},
      {"player side: half the size", 0, false, {90, 100}, 10},
      {"enemy side far from the player: nothing", 1, false, {}, 0},
      {"enemy side near the player: a third less 3", 1, true, {97, 100}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shots_->DeleteAllShots();
    registry_->circles.clear();
    registry_->near = c.near;
    auto* shot = new CSTGShotType01();
    shot->x = 100;
    shot->y = 100;
    shot->life = 5;
    // The longer side holds the shorter one twice, which makes two circles, the first one radius
    // behind the centre. On the spell side that is 100 - 20 = 80, on the enemy side 100 - 3 = 97.
    shot->rect = {0, 0, 40, 20};
    shot->hitsPlayer = 0;
    Add(shot, c.side);
    shots_->Work();
    ASSERT_EQ(registry_->circles.size(), c.xs.size());
    for (size_t i = 0; i < c.xs.size(); ++i) {
      const Circle& circle = registry_->circles[i];
      EXPECT_FLOAT_EQ(circle.x, c.xs[i]) << i;
      EXPECT_FLOAT_EQ(circle.y, 100) << i;
      EXPECT_FLOAT_EQ(circle.r, c.radius);
      EXPECT_EQ(circle.side, c.side);
      EXPECT_FALSE(circle.withDamage);
      EXPECT_EQ(circle.bullet, shot);
    }
    // The base bullet registers plain circles on all three sides. The damage that a CSTGShot301
    // gives its player-side and spell-side shapes in a later test does not appear here.
    EXPECT_TRUE(registry_->damageCircles.empty());
  }
}

// A 2 by 100000 rectangle would need 100000 / 2 = 50000 circles, so the cap is what keeps one odd
// rectangle from flooding the registry. It holds for plain and for damage circles.
TEST_F(BulletTest, AThinRectangleRegistersAtMost4096Circles) {
  CSTGShotBase shot;
  shot.side = 0;
  shot.RegisterHitCircles(100, 100, {0, 0, 2, 100000}, 90);
  EXPECT_EQ(registry_->circles.size(), 4096u);
  registry_->circles.clear();
  // Sides beyond the int32 range of a difference.
  shot.RegisterDamageCircles(100, 100, {INT32_MIN, 0, INT32_MAX, 2}, 0, 2.5);
  ASSERT_EQ(registry_->circles.size(), 4096u);
  EXPECT_TRUE(registry_->circles[0].withDamage);
  EXPECT_EQ(registry_->circles[0].damage, 2.5);
}

// Four shots on one spot, told apart by side and flag. The enemy one registers a plain circle, the
// player one a circle with damage, the spell one a single entry in the separate damage list, and
// the one with hitsPlayer 0 nothing. The circles come in the order the shots were added.
TEST_F(BulletTest, EachSideRegistersItsOwnShapesOnlyWhileItCollides) {
  auto* enemy = Add(new CSTGShot301(100, 100, 0, 0, -65535, 0, 5), 1);
  auto* player = Add(new CSTGShot301(100, 100, 0, 0, -65535, 0, 5), 0);
  player->damage = 3.0;
  auto* spell = Add(new CSTGShot301(100, 100, 0, 0, -65535, 0, 5), 2);
  spell->damage = 7.0;
  auto* quiet = Add(new CSTGShot301(100, 100, 0, 0, -65535, 0, 5), 1);
  quiet->hitsPlayer = 0;
  shots_->Work();
  ASSERT_EQ(registry_->circles.size(), 2u);
  EXPECT_EQ(registry_->circles[0].bullet, enemy);
  EXPECT_FALSE(registry_->circles[0].withDamage);
  EXPECT_EQ(registry_->circles[1].bullet, player);
  EXPECT_TRUE(registry_->circles[1].withDamage);
  EXPECT_EQ(registry_->circles[1].damage, 3.0);
  ASSERT_EQ(registry_->damageCircles.size(), 1u);
  const DamageCircle& d = registry_->damageCircles[0];
  EXPECT_FLOAT_EQ(d.r, 19 * 0.5f + 10);  // the red bullet's cell is 19 wide
  EXPECT_EQ(d.side, 2);
  EXPECT_EQ(d.damage, 7.0);
  EXPECT_EQ(d.hitsEnemyBullets, 1);
  // A damage circle names its source by id and kind, where the other circles hold a pointer to the
  // bullet.
  EXPECT_EQ(d.owner, spell->id);
  EXPECT_EQ(d.ownerKind, stg::DamageOwnerKind::kShot);
  // A delayed bullet registers nothing.
  registry_->circles.clear();
  // The enemy and player shots are deleted so that a circle found afterwards could only come from
  // the delayed one. The spell shot may stay, as it registers in the damage list, which is not
  // looked at again.
  Add(new CSTGShot301(100, 100, 0, 0, -65535, 2, 5), 1);
  shots_->DeleteShotById(enemy->id);
  shots_->DeleteShotById(player->id);
  shots_->Work();
  EXPECT_TRUE(registry_->circles.empty());
}

// A bonus carries the position cut to whole numbers and a score of 300 plus 10 for each full 40 of
// graze: 39 gives 300, 40 and 79 give 310. With the flag set the score is 100, and with toItem 0
// there is no item.
TEST_F(BulletTest, ItemsMadeByDamageAndToItemByGrazeCount) {
  struct Case {
    int32_t graze;
    int32_t amount;
    uint8_t flag;
    int32_t toItem;
    std::vector<Bonus> bonuses;
  };
  // The scene holds the graze count that the scores are worked out from, so it has to exist before
  // a shot is damaged.
  auto scene = std::make_unique<CSTGSystem>();
  const Case cases[] = {
      {0, 256, 0, 1, {{100, 50, 300}}}, {39, 256, 0, 1, {{100, 50, 300}}}, {40, 256, 0, 1, {{100, 50, 310}}},
      {79, 256, 0, 1, {{100, 50, 310}}}, {0, 256, 1, 1, {{100, 50, 100}}}, {0, 256, 0, 0, {}},
      {0, 4, 0, 1, {}},  // life 5 - 4: still flying
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "graze " << c.graze << " amount " << c.amount << " flag " << int(c.flag));
    scene->GetScore().graze = c.graze;
    items_->bonuses.clear();
    auto* shot = Add(new CSTGShot301(100.7f, 50.2f, 0, 0, -65535, 0, 5));
    shot->toItem = c.toItem;
    shot->Damage(c.amount, c.flag);
    EXPECT_EQ(items_->bonuses, c.bonuses);
    EXPECT_EQ(shot->dying, c.amount >= 5 ? 1 : 0);
    if (c.amount >= 5) {
      // Life stops at 0 instead of going to 5 - 256 = -251, and the shot takes up the 60-update
      // fade.
      EXPECT_EQ(shot->life, 0);
      EXPECT_EQ(shot->fadeTimer, 60);
      EXPECT_EQ(shot->fadeAlpha, 0);
      // A second blow does nothing.
      shot->Damage(256, c.flag);
      EXPECT_EQ(items_->bonuses.size(), c.bonuses.size());
    }
  }
  // ToItem converts whatever the life, a dying shot too, by the graze count.
  scene->GetScore().graze = 80;
  items_->bonuses.clear();
  auto* dying = Add(new CSTGShot301(10, 20, 0, 0, -65535, 0, 5));
  dying->dying = 1;
  dying->ToItem();
  EXPECT_EQ(items_->bonuses, (std::vector<Bonus>{{10, 20, 320}}));
  // The converted shot is gone at its next update.
  const int32_t id = dying->id;
  shots_->Work();
  EXPECT_FALSE(Listed(id));
}

// A hit of 1 takes the life from 5 to 4, ends grazing and raises the intersected flag. A request
// to delete is kept in a field of its own, so the two states can be told apart.
TEST_F(BulletTest, MarkHitCostsLifeAndGrazing) {
  CSTGShotBase shot;
  shot.life = 5;
  shot.MarkHit(1);
  EXPECT_EQ(shot.life, 4);
  EXPECT_EQ(shot.canGraze, 0);
  EXPECT_TRUE(shot.IsIntersected());
  shot.Delete();  // the object base's word is the intersected flag
  EXPECT_EQ(shot.deleteRequest, 1);
}

// With pi taken as 3.14 a right angle comes out as 90 * 3.14159 / 3.14 = 90.0456. Angles grow from
// +x towards +y, and a negative one is brought up by 360: the player above gives 360 - 90.0456 =
// 269.954.
TEST_F(BulletTest, AngleToThePlayerTakesPiAs314) {
  CSTGShotType01 shot;
  shot.x = 100;
  shot.y = 100;
  EXPECT_EQ(shot.GetAngleToPlayer(), 90.0f);  // no player
  CSTGPlayerBase* player = AddPlayer(100, 200);
  EXPECT_NEAR(shot.GetAngleToPlayer(), 90.0456, 1e-4);
  player->y = 0;
  EXPECT_NEAR(shot.GetAngleToPlayer(), 269.954, 1e-3);
  player->x = 0;
  player->y = 100;
  EXPECT_NEAR(shot.GetAngleToPlayer(), 180.091, 1e-3);
  // Under direction type PLAYER a new bullet's angle is relative to that direction.
  shots_->directionType = CSTGTaskShot::kDirectionPlayer;
  // The constructor reads the manager's direction type and adds the direction to the player once,
  // here 180.091 + 10 = 190.091. The type therefore has to be set before the bullet is made.
  CSTGShot301 aimed(100, 100, 1, 10, -65535, 0, 5);
  EXPECT_NEAR(aimed.angle, 190.091, 1e-3);
  shots_->directionType = CSTGTaskShot::kDirectionAbsolute;
  CSTGShot301 absolute(100, 100, 1, 10, -65535, 0, 5);
  EXPECT_EQ(absolute.angle, 10.0f);
}

}  // namespace
}  // namespace shottest
