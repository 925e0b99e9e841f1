#include "stg/hit/task_hit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "front/program_task_creators.h"
#include "tests/hit/hit_world.h"

namespace hittest {
namespace {

using enemytest::ProbeEnemy;

// One enemy shape against the player's body (radius 0 at (100, 100), graze radius 4): hit, graze or
// nothing, with what the bullet and the player get.
struct PlayerCase {
  const char* name;
  bool segment;  // else a circle at (100 + dx, 100) of radius r
  float dx, r;   // for a segment: the line x = 100 + dx from y1 to y2, half width r
  float y1, y2;
  bool withBullet;
  int32_t shapeSide, bodySide;
  int32_t onHits, grazes, lifeLost;
};

TEST_F(HitWorld, EnemyShapesAgainstThePlayerBody) {
  const PlayerCase cases[] = {
      {"circle containing the centre hits", false, 2.9f, 3, 0, 0, true, 1, 0, 1, 0, 1},
      {"distance equal to the radius does not hit, it grazes", false, 3, 3, 0, 0, true, 1, 0, 0, 1, 0},
      {"inside radius + graze grazes", false, 4.9f, 3, 0, 0, true, 1, 0, 0, 1, 0},
      {"d^2 equal to r^2 + G^2 is nothing", false, 5, 3, 0, 0, true, 1, 0, 0, 0, 0},
      {"a shape without bullet hits", false, 2, 3, 0, 0, false, 1, 0, 1, 0, 0},
      {"a shape without bullet never grazes", false, 4, 3, 0, 0, false, 1, 0, 0, 0, 0},
      {"player side against player side", false, 0, 3, 0, 0, true, 0, 0, 0, 0, 0},
      {"segment within half width hits", true, 1.9f, 2, 50, 150, true, 1, 0, 1, 0, 1},
      {"segment: graze radius added, not squared", true, 5.9f, 2, 50, 150, true, 1, 0, 0, 1, 0},
      {"segment: beyond half width + G is nothing", true, 6, 2, 50, 150, true, 1, 0, 0, 0, 0},
      {"short segment: body 18 from the far end reaches", true, 0, 2, 88, 118, true, 1, 0, 1, 0, 1},
      {"short segment: body 18.5 from the far end is skipped", true, 0, 2, 88.5f, 118.5f, true, 1, 0, 0, 0, 0},
  };
  for (const PlayerCase& c : cases) {
    SCOPED_TRACE(c.name);
    player_->hits = 0;
    scene_->GetScore().graze = 0;
    ProbeBullet* bullet = Bullet(1, 5);
    hit_->AddBodyCircle(100, 100, 0, c.bodySide, 0);
    if (c.segment) {
      hit_->AddShotLine(100 + c.dx, c.y1, 100 + c.dx, c.y2, c.r * 2, c.shapeSide, 1.0, 0,
                        c.withBullet ? bullet : nullptr);
    } else {
      hit_->AddShotCircle(100 + c.dx, 100, c.r, c.shapeSide, 0, c.withBullet ? bullet : nullptr);
    }
    hit_->Work();
    hit_->PostFrame();
    EXPECT_EQ(player_->hits, c.onHits);
    EXPECT_EQ(Graze(), c.grazes);
    EXPECT_EQ(5 - bullet->life, c.lifeLost);
    shots_->DeleteAllShots();
  }
}

TEST_F(HitWorld, ABulletGrazesOnceInItsLifeWithSoundCountAndSpark) {
  ProbeBullet* bullet = Bullet(1);
  for (int frame = 0; frame < 3; ++frame) {
    hit_->AddBodyCircle(100, 100, 0, 0, 0);
    hit_->AddShotCircle(104, 100, 3, 1, 0, bullet);
    hit_->Work();
    hit_->PostFrame();
  }
  EXPECT_EQ(Graze(), 1);
  EXPECT_EQ(Lines("se 10").size(), 1u);
  EXPECT_EQ(Effects(), 1u);
  EXPECT_EQ(bullet->canGraze, 0);
  EXPECT_EQ(bullet->life, 5);
  EXPECT_EQ(player_->hits, 0);
}

TEST_F(HitWorld, AnInvinciblePlayerIsSparedButTheBulletLosesALife) {
  ProbeBullet* bullet = Bullet(1);
  hit_->AddBodyCircle(100, 100, 0, 0, 0);
  hit_->AddShotCircle(100, 100, 3, 1, 0, bullet);
  hit_->AddShotCircle(100, 101, 3, 1, 0, bullet);  // deactivated by the first hit
  player_->invincibility = 1;  // made invincible after registering
  hit_->Work();
  EXPECT_EQ(player_->hits, 0);
  EXPECT_EQ(bullet->life, 4);
  EXPECT_EQ(bullet->deleteRequest, 1);
  EXPECT_TRUE(shots_->GetById(bullet->id) != nullptr);  // not removed by the hit itself
}

TEST_F(HitWorld, PlayerShotsOnEnemies) {
  ProbeEnemy* a = Enemy("a", 100, 100);
  ProbeEnemy* b = Enemy("b", 110, 100);
  scene_->GetScore().graze = 57;
  const float rateBefore = scene_->GetScore().rate;

  // A non-penetrating bullet registered as two circles, each over both enemies: one damage, then it
  // stops colliding.
  ProbeBullet* single = Bullet(0, 3);
  Body(a, 10, 5);
  Body(b, 10, 6);
  hit_->AddShotCircle(105, 100, 2, 0, 0, single);
  hit_->AddShotCircle(105, 101, 2, 0, 0, single);
  hit_->Work();
  hit_->PostFrame();
  EXPECT_EQ(a->hitCount, 1);
  EXPECT_EQ(b->hitCount, 0);
  EXPECT_EQ(single->life, 2);
  EXPECT_EQ(Score(), 5);  // graze / 10, directly
  EXPECT_FLOAT_EQ(scene_->GetScore().rate, rateBefore + 0.0005f);
  EXPECT_EQ(Effects(), 1u);  // one hit effect

  // A penetrating one: each of its records damages each enemy once.
  a->hitCount = b->hitCount = 0;
  ProbeBullet* pierce = Bullet(0, 10);
  Body(a, 10, 5);
  Body(b, 10, 6);
  Body(a, 12, 5);  // a second body of a: no second damage by the same record
  hit_->AddShotCircleWithDamage(105, 100, 2, 3.0, 1, pierce);
  hit_->AddShotCircleWithDamage(105, 101, 2, 3.0, 1, pierce);
  hit_->Work();
  EXPECT_EQ(a->hitCount, 2);
  EXPECT_EQ(b->hitCount, 2);
  EXPECT_DOUBLE_EQ(b->life, 100.0 - 2 * 3.0);
  // Every overlapping pair marks the bullet and scores, damage or not: 3 bodies x 2 records.
  EXPECT_EQ(pierce->life, 10 - 6);
  EXPECT_EQ(Score(), 5 + 6 * 5);
}

// A spell-side bullet shape on an enemy body lowers the enemy's life by exactly 1.0: not its damage,
// not through the enemy's damage rates, not once per enemy; it draws nothing, scores nothing and costs
// its bullet nothing.
TEST_F(HitWorld, SpellShapesWearEnemiesDownByOne) {
  struct Case {
    const char* name;
    bool segment;  // else circles of radius 2 at (100 + dx, 100)
    float dx;      // for a segment: the line x = 100 + dx from y 60 to 140, half width 2
    int32_t shapes;
    int32_t bodySide;
    double lifeLost;
  };
  const Case cases[] = {
      {"a circle over the body", false, 5, 1, 1, 1.0},
      {"a circle touching the body's edge neither hits nor grazes", false, 12, 1, 1, 0.0},
      {"a segment over the body, whatever its damage", true, 11.9f, 1, 1, 1.0},
      {"a segment just beyond", true, 12, 1, 1, 0.0},
      {"each shape on its own", false, 5, 2, 1, 2.0},
      {"the player's body is no pair", false, 0, 1, 0, 0.0},
  };
  effects_.reset();  // no sparks, so that any draw is the pass's
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeEnemy* enemy = Enemy(c.name, 100, 100);
    enemy->SetDamageRate(50, 50);
    ProbeBullet* bullet = Bullet(2, 5);
    hit_->AddBodyCircle(100, 100, 10, c.bodySide, 5, c.bodySide == 1 ? manager_->RefOf(enemy) : EnemyRef{});
    for (int32_t i = 0; i < c.shapes; ++i) {
      if (c.segment)
        hit_->AddShotLine(100 + c.dx, 60, 100 + c.dx, 140, 4, 2, 7.0, 0, bullet);
      else
        hit_->AddShotCircle(100 + c.dx, 100, 2, 2, 0, bullet);
    }
    const int64_t score = Score();
    StartCountingDraws();
    hit_->Work();
    hit_->PostFrame();
    EXPECT_EQ(enemy->life, 100.0 - c.lifeLost);
    EXPECT_EQ(enemy->hitCount, 0);
    EXPECT_EQ(player_->hits, 0);
    EXPECT_EQ(bullet->life, 5);
    EXPECT_EQ(Score(), score);
    EXPECT_TRUE(DrewExactly(0));
    manager_->DeleteEnemy(enemy);
    shots_->DeleteAllShots();
  }
}

TEST_F(HitWorld, OneDrawPerPlayerShotHitAndTwoPerDamageOverlap) {
  effects_.reset();  // the sparks' own draws are theirs
  ProbeEnemy* a = Enemy("a", 100, 100);
  ProbeEnemy* point = Enemy("point", 200, 100);
  ProbeBullet* bullet = Bullet(0, 9);
  Body(a, 10, 5);
  Body(point, 0, 6);
  hit_->AddShotCircle(100, 100, 2, 0, 1, bullet);
  hit_->AddShotCircle(200, 100, 2, 0, 1, bullet);
  StartCountingDraws();
  hit_->Work();
  hit_->PostFrame();
  EXPECT_TRUE(DrewExactly(2));

  Body(a, 10, 5);
  Body(point, 0, 6);
  hit_->AddDamageCircle(100, 100, 5, 2, 1.0, 0, 0);
  hit_->AddDamageCircle(200, 100, 5, 2, 1.0, 0, 0);
  hit_->Work();
  EXPECT_TRUE(DrewExactly(2));  // none for the radius-0 body
  const CSTGHitRecord& damage = hit_->GetDamage(0);
  EXPECT_GE(damage.hitX, 90.0f);
  EXPECT_LE(damage.hitX, 110.0f);
  EXPECT_EQ(hit_->GetDamage(1).hitX, 200.0f);
}

TEST_F(HitWorld, DamageShapesOnEnemyBodies) {
  ProbeEnemy* a = Enemy("a", 100, 100);
  ProbeEnemy* far = Enemy("far", 300, 300);
  Body(a, 10, 5);
  Body(a, 10, 5);  // two bodies of one enemy: one damage per record
  Body(far, 10, 6);
  auto effect = std::make_unique<CSTGEffectBase>();
  CSTGEffectBase* owner = effect.get();
  const int32_t ownerId = effects_->AddEffect(std::move(effect), 0);
  hit_->AddDamageCircle(100, 112, 5, 2, 4.0, 0, ownerId);
  hit_->AddDamageLine(60, 100, 140, 100, 1, 2, 2.0, 0, 0x7FFFFFF0);  // an owner nobody holds
  StageScore expected = scene_->GetScore();
  hit_->Work();
  EXPECT_DOUBLE_EQ(a->life, 100.0 - 4.0 - 2.0);
  EXPECT_DOUBLE_EQ(far->life, 100.0);
  for (int i = 0; i < 4; ++i) expected.AddScore(10);  // every overlapping pair
  EXPECT_EQ(Score(), expected.score);
  EXPECT_EQ(owner->deleteRequest, 1);  // its Delete: it flies on
  EXPECT_EQ(effects_->FindById(ownerId), owner);
}

// A damage shape's owner is resolved only as the kind it was registered as: a bullet whose id is
// also the fixed id of the running bomb is marked, and the bomb is not deleted.
TEST_F(HitWorld, ADamageOwnerIsResolvedAsItsOwnKind) {
  ProbeEnemy* a = Enemy("a", 100, 100);
  auto bomb = std::make_unique<CSTGEffectBase>();
  CSTGEffectBase* bombRaw = bomb.get();
  effects_->AddEffect(std::move(bomb), 65538);
  ProbeBullet* spell = nullptr;
  while (spell == nullptr || spell->id < 65538) spell = Bullet(2, 4);
  ASSERT_EQ(spell->id, 65538);

  Body(a, 10, 5);
  hit_->AddDamageCircle(100, 100, 5, 2, 1.0, 0, 65538, stg::DamageOwnerKind::kShot);
  hit_->Work();
  hit_->PostFrame();
  EXPECT_EQ(spell->life, 3);
  EXPECT_EQ(spell->deleteRequest, 1);
  EXPECT_EQ(bombRaw->deleteRequest, 0);

  Body(a, 10, 5);
  hit_->AddDamageCircle(100, 100, 5, 2, 1.0, 0, 65538, stg::DamageOwnerKind::kEffect);
  hit_->Work();
  EXPECT_EQ(spell->life, 3);
  EXPECT_EQ(bombRaw->deleteRequest, 1);
}

TEST_F(HitWorld, DamageShapesWearDownEnemyBulletsByPosition) {
  ProbeBullet* inside = Bullet(1, 20, 100 + 12.9f, 100);
  ProbeBullet* edge = Bullet(1, 20, 100 + 13.0f, 100);
  ProbeBullet* own = Bullet(2, 20, 100, 100);
  ProbeBullet* onLine = Bullet(1, 20, 300, 100 + 32.9f);
  ProbeBullet* offLine = Bullet(1, 20, 300, 100 + 33.0f);
  ProbeBullet* pastEnd = Bullet(1, 20, 341, 100);
  hit_->AddDamageCircle(100, 100, 5, 2, 1.0, 1, 0);
  hit_->AddDamageCircle(100, 100, 50, 2, 1.0, 0, 0);  // does not hit enemy bullets
  hit_->AddDamageLine(260, 100, 340, 100, 1, 2, 1.0, 1, 0);
  hit_->Work();
  EXPECT_EQ(inside->damages, std::vector<int32_t>{101});
  EXPECT_EQ(inside->life, 10);
  EXPECT_TRUE(edge->damages.empty());
  EXPECT_TRUE(own->damages.empty());
  EXPECT_EQ(onLine->damages, std::vector<int32_t>{101});
  EXPECT_TRUE(offLine->damages.empty());
  EXPECT_TRUE(pastEnd->damages.empty());
}

// A creator and its first child share one id: the pass acts on the enemy each body names.
TEST_F(HitWorld, BodiesActOnTheEnemyTheyNameWhateverTheirIds) {
  effects_.reset();  // the sparks' own draws are theirs
  ProbeEnemy* creator = Enemy("creator", 100, 100);
  ProbeEnemy* child = Enemy("child", 200, 100);
  ProbeEnemy* removed = Enemy("removed", 300, 100);
  const EnemyRef removedRef = manager_->RefOf(removed);
  manager_->DeleteEnemy(removed);

  ProbeBullet* shot = Bullet(0, 5);
  StartCountingDraws();
  Body(creator, 10, 7);
  Body(child, 10, 7);
  hit_->AddShotCircle(200, 100, 2, 0, 0, shot);
  hit_->Work();
  hit_->PostFrame();
  EXPECT_EQ(creator->hitCount, 0);
  EXPECT_EQ(child->hitCount, 1);

  ProbeBullet* pierce = Bullet(0, 5);
  Body(creator, 10, 7);
  Body(child, 10, 7);
  hit_->AddShotLine(80, 100, 220, 100, 4, 0, 1.0, 1, pierce);
  hit_->Work();
  hit_->PostFrame();
  EXPECT_EQ(creator->hitCount, 1);
  EXPECT_EQ(child->hitCount, 2);

  ProbeBullet* late = Bullet(0, 5);
  hit_->AddBodyCircle(300, 100, 10, 1, 7, removedRef);
  hit_->AddShotCircle(300, 100, 2, 0, 0, late);
  hit_->AddDamageCircle(300, 100, 5, 2, 1.0, 0, 0);
  const int64_t score = Score();
  hit_->Work();
  EXPECT_EQ(late->life, 5);
  EXPECT_EQ(Score(), score);
  EXPECT_TRUE(DrewExactly(1 + 2));  // the earlier hit angles only (one, then two)
}

TEST_F(HitWorld, NearPlayerBodyAndAngleToEnemy) {
  EXPECT_FALSE(hit_->IsNearPlayerBody(100, 100, 0));  // no player body this frame
  hit_->AddBodyCircle(100, 100, 2, 0, 0);
  // Reach: r + 2 + G (4) + 36, not greater.
  const struct {
    int32_t x, y, r;
    bool near;
  } near[] = {{142, 100, 0, true}, {143, 100, 0, false}, {100, 145, 3, true}, {100, 146, 3, false}};
  for (const auto& c : near) EXPECT_EQ(hit_->IsNearPlayerBody(c.x, c.y, c.r), c.near) << c.x << "," << c.y;
  hit_->ClearRecords();

  // Every point around bodies whose reach is whole (exact at 3-4-5 distances) or not, small, below 1,
  // beyond a square's range or not a number: near exactly when the distance's root is within reach.
  const struct {
    float x, y, r;
    double graze;
  } bodies[] = {{100, 100, 2, 4}, {100.3f, 99.7f, 2.5f, 0.1}, {100, 100, 0, -38}, {100, 100, -30, 4},
                {100, 100, 1e30f, 1e160}, {100, 100, 2, std::nan("")}, {100, 100, 2, 12.000000000000002}};
  for (const auto& b : bodies) {
    player_->grazeRadius = b.graze;
    hit_->AddBodyCircle(b.x, b.y, b.r, 0, 0);
    for (const int32_t r : {0, 3, 7, -36, INT32_MAX})
      for (int32_t x = 30; x <= 170; ++x)
        for (int32_t y = 30; y <= 170; ++y) {
          const double dx = static_cast<double>(b.x) - x, dy = static_cast<double>(b.y) - y;
          const bool expected = std::sqrt(dx * dx + dy * dy) <= static_cast<double>(r) + b.r + b.graze + 36.0;
          ASSERT_EQ(hit_->IsNearPlayerBody(x, y, r), expected)
              << x << "," << y << " r " << r << " body " << b.x << "," << b.y << "," << b.r << " graze " << b.graze;
        }
    hit_->ClearRecords();
  }
  player_->grazeRadius = 4.0;

  EXPECT_EQ(hit_->GetAngleToEnemy(0, 0), 65792.0f);
  ProbeEnemy* gone = Enemy("gone", 100, 100);
  const EnemyRef goneRef = manager_->RefOf(gone);
  manager_->DeleteEnemy(gone);
  ProbeEnemy* outside = Enemy("outside", 32 + 384 + 51, 100);
  ProbeEnemy* edge = Enemy("edge", 32 - 50, 16 - 50);
  ProbeEnemy* later = Enemy("later", 100, 100);
  hit_->AddBodyCircle(100, 100, 5, 1, 1, goneRef);
  Body(outside, 5, 2);
  hit_->AddShotCircle(0, 0, 5, 1, 0, nullptr);  // not a body
  Body(edge, 5, 3);
  Body(later, 5, 4);
  EXPECT_FLOAT_EQ(hit_->GetAngleToEnemy(-18, 16), -90.0f);  // towards edge, straight up
  hit_->PostFrame();
  EXPECT_EQ(hit_->GetAngleToEnemy(-18, 16), 65792.0f);
}

// A bullet destroyed after registering (a script's delete in a later layer) is not touched.
TEST_F(HitWorld, ABulletDestroyedAfterRegisteringIsForgotten) {
  ProbeBullet* bullet = Bullet(1);
  hit_->AddBodyCircle(100, 100, 0, 0, 0);
  hit_->AddShotCircle(100, 100, 3, 1, 0, bullet);
  shots_->DeleteAllShots();
  hit_->Work();
  EXPECT_EQ(player_->hits, 0);
  EXPECT_EQ(hit_->GetShotShape(0).bullet, nullptr);
}

TEST_F(HitWorld, ThePassNeedsTheEnemyManager) {
  hit_->AddBodyCircle(100, 100, 0, 0, 0);
  hit_->AddShotCircle(100, 100, 3, 1, 0, nullptr);
  manager_.reset();
  hit_->Work();
  EXPECT_EQ(player_->hits, 0);
}

TEST(TaskHit, TheProgramFactoryMakesTheRegistry) {
  std::unique_ptr<CTaskWorkSpace> made(MakeProgramTaskCreators().hitManager());
  EXPECT_NE(dynamic_cast<CSTGTaskHit*>(made.get()), nullptr);
  EXPECT_EQ(GetSTGTaskHit(), made.get());
  EXPECT_EQ(stg::GetHitRegistryTask(), made.get());
  made.reset();
  EXPECT_EQ(GetSTGTaskHit(), nullptr);
}

}  // namespace
}  // namespace hittest
