// The bomb pieces against the real collision registry: the damage shapes they register frame by
// frame and when they end, the spheres' steering and explosions, the stars' edge of the field and
// the random numbers each takes from the play's generator.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stg/effect/bomb_explosions.h"
#include "stg/effect/bomb_spheres.h"
#include "stg/effect/bomb_square.h"
#include "stg/effect/bomb_stars.h"
#include "stg/play_field.h"
#include "tests/hit/hit_world.h"

namespace effecttest {
namespace {

using enemytest::ProbeEnemy;

// One damage shape as registered.
struct Shape {
  int32_t frame;
  float x, y, r;
  double damage;
};

class BombPieceTest : public hittest::HitWorld {
 protected:
  // Adds the piece under a running id and answers the id.
  int32_t Add(std::unique_ptr<CSTGEffectBase> piece) { return effects_->AddEffect(std::move(piece), 0); }

  // One frame as the game runs it: the effects of layer 3, the hit pass when asked, the sweep and
  // the records' end. The damage shapes of `owner` registered in it are appended to `shapes`.
  void Frame(int32_t frame, int32_t owner, std::vector<Shape>* shapes, bool hitPass = false) {
    effects_->WorkLayer(3);
    for (size_t i = 0; i < hit_->GetDamageCount(); ++i) {
      const CSTGHitRecord& d = hit_->GetDamage(i);
      EXPECT_EQ(d.hitsEnemyBullets, 1);
      EXPECT_EQ(d.ownerKind, stg::DamageOwnerKind::kEffect);
      if (d.ownerId == owner && shapes != nullptr) shapes->push_back({frame, d.x, d.y, d.r, d.damage});
    }
    if (hitPass) hit_->Work();
    effects_->WorkLayer(7);
    hit_->ClearRecords();
  }
  // Frames until the piece is gone (at most `limit`); its shapes on the way.
  int32_t RunToEnd(int32_t id, std::vector<Shape>* shapes, int32_t limit = 1000) {
    for (int32_t frame = 0; frame < limit; ++frame) {
      Frame(frame, id, shapes);
      if (effects_->GetById(id) == nullptr) return frame;
    }
    return -1;
  }
};

TEST_F(BombPieceTest, PiecesHurtOnTheirFramesAndEndOnTime) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CSTGEffectBase>()> make;
    float radius;
    double damage;
    int32_t firstHurt, lastHurt, every;
    int32_t goneAt;  // the frame (from 0) in whose work it ends
  };
  const Case cases[] = {
      {"sphere explosion", [] { return std::make_unique<CSTGBomb1A_Explosion>(200.0f, 200.0f); }, 128, 4.0, 0, 59,
       1, 60},
      {"rain explosion", [] { return std::make_unique<CSTGBomb1B2_Explosion>(); }, 64, 3.0, 0, 59, 1, 60},
      // Fading by 0.01 from its 26th frame; in single precision the hundredth step leaves a trace.
      {"square", [] { return std::make_unique<CSTGBomb1B2_Square>(200.0f, 200.0f, 90.0f, 128, 128, 255); }, 256, 3.0,
       17, 125, 1, 126},
      // Upwards at 2 from y 240: more than 100 above the field's top (16) after 163 frames.
      {"burst star", [] { return std::make_unique<CSTGBomb2A2_Star>(224.0f, 240.0f, 270.0f, 1.5f, 2.0f, 0xFF303060); },
       48, 3.0, 0, 160, 2, 162},
      {"chasing sphere", [] { return std::make_unique<CSTGBomb1A1_Sphere1>(200.0f, 200.0f, 90.0f, 30); }, 25, 1.0, 0,
       29, 1, 30},
      {"returning sphere", [] { return std::make_unique<CSTGBomb1A2_Sphere1>(200.0f, 200.0f, 0.0f); }, 25, 3.0, 0,
       89, 1, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t id = Add(c.make());
    ASSERT_GE(id, CSTGTaskEffect::kFirstRunningId);
    const CSTGEffectBase* piece = effects_->GetById(id);
    std::vector<Shape> shapes;
    std::vector<std::pair<float, float>> positions;
    int32_t gone = -1;
    for (int32_t frame = 0; frame < 1000 && gone < 0; ++frame) {
      Frame(frame, id, &shapes);
      if (effects_->GetById(id) == nullptr) {
        gone = frame;
      } else {
        positions.emplace_back(piece->x, piece->y);
      }
    }
    EXPECT_EQ(gone, c.goneAt);
    std::vector<int32_t> frames, expected;
    for (const Shape& s : shapes) frames.push_back(s.frame);
    for (int32_t f = c.firstHurt; f <= c.lastHurt; f += c.every) expected.push_back(f);
    EXPECT_EQ(frames, expected);
    for (const Shape& s : shapes) {
      EXPECT_FLOAT_EQ(s.r, c.radius) << s.frame;
      EXPECT_DOUBLE_EQ(s.damage, c.damage) << s.frame;
      ASSERT_LT(static_cast<size_t>(s.frame), positions.size());
      EXPECT_FLOAT_EQ(s.x, positions[s.frame].first) << s.frame;
      EXPECT_FLOAT_EQ(s.y, positions[s.frame].second) << s.frame;
    }
    effects_->DeleteAll();
  }
}

// Through the hit pass: in the first frame it hurts, each piece takes its damage off an enemy
// under it and wears down an enemy bullet there.
TEST_F(BombPieceTest, PiecesHurtEnemiesAndWearDownEnemyBullets) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CSTGEffectBase>()> make;
    int32_t firstHurt;
    double damage;
  };
  const Case cases[] = {
      {"sphere explosion", [] { return std::make_unique<CSTGBomb1A_Explosion>(200.0f, 200.0f); }, 0, 4.0},
      {"rain explosion", [] { return std::make_unique<CSTGBomb1B2_Explosion>(); }, 0, 3.0},
      {"square", [] { return std::make_unique<CSTGBomb1B2_Square>(200.0f, 200.0f, 0.0f, 1, 2, 3); }, 17, 3.0},
      {"stream star", [] { return std::make_unique<CSTGBomb2A1_Star>(200.0f, 200.0f, 0.0f, 1.0f, 0.0f, 0u); }, 0,
       3.0},
      {"burst star", [] { return std::make_unique<CSTGBomb2A2_Star>(200.0f, 200.0f, 0.0f, 1.0f, 0.0f, 0u); }, 0, 3.0},
      {"chasing sphere", [] { return std::make_unique<CSTGBomb1A1_Sphere1>(200.0f, 200.0f, 0.0f, 300); }, 0, 1.0},
      {"returning sphere", [] { return std::make_unique<CSTGBomb1A2_Sphere1>(200.0f, 200.0f, 0.0f); }, 0, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t id = Add(c.make());
    for (int32_t frame = 0; frame < c.firstHurt; ++frame) Frame(frame, id, nullptr);
    // Under the shape this frame registers: an enemy and an enemy bullet.
    effects_->WorkLayer(3);
    ASSERT_EQ(hit_->GetDamageCount(), 1u);
    const float hx = hit_->GetDamage(0).x, hy = hit_->GetDamage(0).y;
    ProbeEnemy* enemy = Enemy("e", hx, hy);
    hittest::ProbeBullet* bullet = Bullet(1, 20, hx, hy);
    Body(enemy, 4, 5);
    hit_->Work();
    EXPECT_DOUBLE_EQ(enemy->life, 100.0 - c.damage);
    EXPECT_EQ(bullet->damages, std::vector<int32_t>{101});
    effects_->WorkLayer(7);
    hit_->ClearRecords();
    effects_->DeleteAll();
    manager_->DeleteAllEnemy();
    shots_->DeleteAllShots();
  }
}

// A star exactly 100 pixels outside a side of the field still hurts (on an even frame); 101 pixels
// outside it ends in that frame without hurting.
TEST_F(BombPieceTest, StarsEndMoreThanAHundredPixelsOutsideTheField) {
  const stg::PlayField f = stg::GetPlayField();
  const float left = f.left, top = f.top, right = f.left + f.width, bottom = f.top + f.height;
  struct Side {
    const char* name;
    float direction;
    // Where the star starts so that its first move (2 pixels) takes it `outside` pixels out.
    std::function<std::pair<float, float>(float)> start;
  };
  const Side sides[] = {
      {"left", 180.0f, [&](float outside) { return std::make_pair(left - outside + 2.0f, 200.0f); }},
      {"right", 0.0f, [&](float outside) { return std::make_pair(right + outside - 2.0f, 200.0f); }},
      {"top", 270.0f, [&](float outside) { return std::make_pair(200.0f, top - outside + 2.0f); }},
      {"bottom", 90.0f, [&](float outside) { return std::make_pair(200.0f, bottom + outside - 2.0f); }},
  };
  for (const Side& side : sides) {
    for (float outside : {100.0f, 101.0f}) {
      SCOPED_TRACE(std::string(side.name) + " " + std::to_string(outside));
      const auto [x, y] = side.start(outside);
      const int32_t id = Add(std::make_unique<CSTGBomb2A2_Star>(x, y, side.direction, 1.0f, 0.0f, 0xFFFFFFFF));
      std::vector<Shape> shapes;
      Frame(0, id, &shapes);
      if (outside == 100.0f) {
        EXPECT_NE(effects_->GetById(id), nullptr);
        EXPECT_EQ(shapes.size(), 1u);
        Frame(1, id, &shapes);  // 102 outside
      }
      EXPECT_EQ(effects_->GetById(id), nullptr);
      EXPECT_EQ(shapes.size(), outside == 100.0f ? 1u : 0u);
    }
  }
}

TEST_F(BombPieceTest, TheStreamStarAcceleratesToEight) {
  auto star = std::make_unique<CSTGBomb2A1_Star>(224.0f, 464.0f, 270.0f, 1.0f, 0.0f, 0xFFFFFFFF);
  const CSTGBomb2A1_Star* raw = star.get();
  const int32_t id = Add(std::move(star));
  float previous = 0.01f;
  int32_t topFrame = -1;
  for (int32_t frame = 0; frame < 90 && effects_->GetById(id) != nullptr; ++frame) {
    Frame(frame, id, nullptr);
    ASSERT_NE(effects_->GetById(id), nullptr) << frame;
    if (topFrame < 0) {
      EXPECT_FLOAT_EQ(raw->speed, std::min(previous * 1.1f, 8.0f)) << frame;
      if (raw->speed == 8.0f) topFrame = frame;
    } else {
      EXPECT_EQ(raw->speed, 8.0f) << frame;
    }
    previous = raw->speed;
  }
  EXPECT_EQ(topFrame, 70);  // 0.01 x 1.1^71 is past 8
}

// The chasing sphere steers by its turn rate towards the first enemy body on the field, else
// towards the player, the short way round and across 0/360; its first frame keeps its course.
TEST_F(BombPieceTest, TheChasingSphereTurnsTowardsTheEnemyElseThePlayer) {
  struct Case {
    const char* name;
    float travel;
    bool enemy;    // an enemy body at angle 0 from the sphere, else the player there
    float target;  // where the enemy or the player is, in degrees from the sphere
    std::vector<float> travelAfter;  // after frames 0, 1, 2, 3
  };
  const Case cases[] = {
      {"enemy to the right", 90.0f, true, 0.0f, {90.0f, 87.5f, 85.0f, 82.5f}},
      {"player to the left", 90.0f, false, 180.0f, {90.0f, 92.5f, 95.0f, 97.5f}},
      {"enemy across 0 downwards", 5.0f, true, 350.0f, {5.0f, 2.5f, 0.0f, 357.5f}},
      {"enemy across 0 upwards", 350.0f, true, 10.0f, {350.0f, 352.5f, 355.0f, 357.5f}},
      {"enemy straight ahead", 45.0f, true, 45.0f, {45.0f, 45.0f, 45.0f, 45.0f}},
  };
  constexpr float kAway = 150.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sphere = std::make_unique<CSTGBomb1A1_Sphere1>(224.0f, 240.0f, c.travel, 300);
    CSTGBomb1A1_Sphere1* raw = sphere.get();
    const int32_t id = Add(std::move(sphere));
    ProbeEnemy* enemy = c.enemy ? Enemy("e", 0, 0) : nullptr;
    for (size_t frame = 0; frame < c.travelAfter.size(); ++frame) {
      // The target sits at the wanted angle from where the sphere is now.
      const float radians = c.target * platform::kDegreeToRadian;
      const float tx = raw->x + kAway * std::cos(radians), ty = raw->y + kAway * std::sin(radians);
      if (enemy != nullptr) {
        enemy->x = tx;
        enemy->y = ty;
        Body(enemy, 10, 5);
        player_->x = raw->x - kAway;  // the player elsewhere: the enemy wins
        player_->y = raw->y;
      } else {
        player_->x = tx;
        player_->y = ty;
      }
      Frame(static_cast<int32_t>(frame), id, nullptr);
      EXPECT_NEAR(raw->travelAngle, c.travelAfter[frame], 1e-3) << frame;
    }
    effects_->DeleteAll();
    if (enemy != nullptr) manager_->DeleteAllEnemy();
  }
}

TEST_F(BombPieceTest, TheChasingSphereTurnsFasterFromItsSixtiethFrame) {
  auto sphere = std::make_unique<CSTGBomb1A1_Sphere1>(224.0f, 240.0f, 90.0f, 300);
  CSTGBomb1A1_Sphere1* raw = sphere.get();
  const int32_t id = Add(std::move(sphere));
  for (int32_t frame = 0; frame <= 60; ++frame) {
    Frame(frame, id, nullptr);
    EXPECT_EQ(raw->turnRate, frame < 60 ? 2.5f : 10.0f) << frame;
  }
  EXPECT_FLOAT_EQ(raw->speed, 10.0f);  // 5 + 0.1 a frame, held at 10
}

// Touching an enemy makes the chasing sphere explode at once; the returning one flies on.
TEST_F(BombPieceTest, OnlyTheChasingSphereExplodesOnTouchingAnEnemy) {
  ProbeEnemy* enemy = Enemy("e", 300, 240);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CSTGEffectBase>()> make;
    bool explodes;
    double damage;
  };
  const Case cases[] = {
      {"chasing", [] { return std::make_unique<CSTGBomb1A1_Sphere1>(300.0f, 240.0f, 0.0f, 300); }, true, 1.0},
      {"returning", [] { return std::make_unique<CSTGBomb1A2_Sphere1>(300.0f, 240.0f, 0.0f); }, false, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    enemy->life = 100.0;
    const int32_t id = Add(c.make());
    Body(enemy, 20, 5);
    Frame(0, id, nullptr, /*hitPass=*/true);
    EXPECT_DOUBLE_EQ(enemy->life, 100.0 - c.damage);
    std::vector<int32_t> ids;
    effects_->ForEachEffect([&](const CSTGEffectBase& e) { ids.push_back(e.GetEffectId()); });
    if (c.explodes) {
      ASSERT_EQ(ids.size(), 1u);
      const auto* explosion = dynamic_cast<const CSTGBomb1A_Explosion*>(effects_->GetById(ids[0]));
      ASSERT_NE(explosion, nullptr);
      EXPECT_FLOAT_EQ(explosion->x, 305.1f);  // where the sphere was after its first move (at 5.1)
      EXPECT_FLOAT_EQ(explosion->y, 240.0f);
      EXPECT_EQ(Lines("se 9"), std::vector<std::string>{"se 9"});
    } else {
      EXPECT_EQ(ids, std::vector<int32_t>{id});
      EXPECT_EQ(effects_->GetById(id)->deleteRequest, 1);
      EXPECT_TRUE(Lines("se 9").empty());
    }
    effects_->DeleteAll();
  }
}

// Both spheres end in an explosion with its sound: the chasing one at its lifetime, the returning
// one at its 90th frame after turning back at its 45th.
TEST_F(BombPieceTest, SpheresExplodeAtTheirEnd) {
  auto returning = std::make_unique<CSTGBomb1A2_Sphere1>(224.0f, 400.0f, 270.0f);
  CSTGBomb1A2_Sphere1* raw = returning.get();
  const int32_t id = Add(std::move(returning));
  float farthest = raw->y;
  for (int32_t frame = 0; frame < 90; ++frame) {
    Frame(frame, id, nullptr);
    EXPECT_FLOAT_EQ(raw->travelAngle, frame < 45 ? 270.0f : 450.0f) << frame;
    farthest = std::min(farthest, raw->y);
  }
  EXPECT_LT(farthest, 100.0f);  // flew out ...
  EXPECT_GT(raw->y, farthest + 150.0f);  // ... and back
  const float x = raw->x, y = raw->y;
  const float lastSpeed = raw->speed;
  Frame(90, id, nullptr);
  EXPECT_EQ(effects_->GetById(id), nullptr);
  ASSERT_EQ(effects_->GetEffectCount(), 1u);
  effects_->ForEachEffect([&](const CSTGEffectBase& e) {
    EXPECT_NE(dynamic_cast<const CSTGBomb1A_Explosion*>(&e), nullptr);
    EXPECT_FLOAT_EQ(e.x, x);
    EXPECT_FLOAT_EQ(e.y, y + lastSpeed + 0.22222222f);  // its last move, downwards
  });
  EXPECT_EQ(Lines("se 9").size(), 1u);
}

TEST_F(BombPieceTest, RandomDrawsPerPiece) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CSTGEffectBase>()> make;
    int draws;
  };
  const Case cases[] = {
      {"chasing sphere: colour", [] { return std::make_unique<CSTGBomb1A1_Sphere1>(1.0f, 2.0f, 3.0f, 300); }, 3},
      {"returning sphere: colour", [] { return std::make_unique<CSTGBomb1A2_Sphere1>(1.0f, 2.0f, 3.0f); }, 3},
      {"sphere explosion: angles, colour", [] { return std::make_unique<CSTGBomb1A_Explosion>(1.0f, 2.0f); }, 5},
      {"rain explosion: place, angles, colour", [] { return std::make_unique<CSTGBomb1B2_Explosion>(); }, 7},
      {"square", [] { return std::make_unique<CSTGBomb1B2_Square>(1.0f, 2.0f, 3.0f, 4, 5, 6); }, 0},
      {"stream star", [] { return std::make_unique<CSTGBomb2A1_Star>(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6u); }, 0},
      {"burst star", [] { return std::make_unique<CSTGBomb2A2_Star>(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6u); }, 0},
  };
  for (const Case& c : cases) {
    StartCountingDraws();
    const int32_t id = Add(c.make());
    EXPECT_TRUE(DrewExactly(c.draws)) << c.name;
    for (int32_t frame = 0; frame < 5; ++frame) Frame(frame, id, nullptr);
    EXPECT_TRUE(DrewExactly(0)) << c.name << ": none while working";
    effects_->DeleteAll();
  }
}

// The values drawn land where they belong: the rain explosion's place within the field's span,
// then its two angles, then its colour bytes.
TEST_F(BombPieceTest, TheRainExplosionFallsAtItsDrawnPlace) {
  CMersenneTwister reference = dir_->app().GetRandGenerator();
  auto explosion = std::make_unique<CSTGBomb1B2_Explosion>();
  const stg::PlayField f = stg::GetPlayField();
  EXPECT_FLOAT_EQ(explosion->x, static_cast<float>(f.left + reference.GetReal(0.0, 448.0)));
  EXPECT_FLOAT_EQ(explosion->y, static_cast<float>(f.top + reference.GetReal(0.0, 480.0)));
  EXPECT_FLOAT_EQ(explosion->angles[0], static_cast<float>(reference.GetReal(0.0, 360.0)));
  EXPECT_FLOAT_EQ(explosion->angles[1], static_cast<float>(reference.GetReal(0.0, 360.0)));
  EXPECT_EQ(explosion->red, static_cast<int32_t>(reference.GetReal(0.0, 255.0)));
  EXPECT_EQ(explosion->green, static_cast<int32_t>(reference.GetReal(0.0, 255.0)));
  EXPECT_EQ(explosion->blue, static_cast<int32_t>(reference.GetReal(0.0, 255.0)));
}

// The stars' own generator: the classic sequence from 1.
TEST(StarSpinRandom, FollowsItsSequenceFromOne) {
  stg::StarSpinRandom generator;
  const int32_t expected[] = {41, 18467, 6334, 26500, 19169};
  for (int32_t value : expected) EXPECT_EQ(generator.Next(), value);
}

}  // namespace
}  // namespace effecttest
