// The player's own shots: how each kind flies and ends, the collision shapes it registers, the
// bursting kinds on their second hit, the homing kinds with and without an enemy, and what each draws.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/screen_effect.h"
#include "framework/graphics/sprite_list.h"
#include "framework/graphics/texture.h"
#include "stg/shot/beam_player_shots.h"
#include "stg/shot/bursting_player_shot.h"
#include "stg/shot/homing_player_shots.h"
#include "stg/shot/missile_player_shots.h"
#include "stg/shot/player_shot01.h"
#include "stg/shot/straight_player_shot.h"
#include "tests/hit/hit_world.h"
#include "tests/shots/shot_world.h"

namespace shottest {
namespace {

using MakeShot = std::function<CSTGShotBase*()>;

// Record 1 is the alpha-blended one and record 2 the additive one. Their values come back in the
// expectations below: the 10 x 10 rectangle gives a circle of radius 5, and alpha 200 and 90
// become the colours 0xC8C8C8C8 and 0x5A5A5A5A. No image is named here; the drawing tests append
// that line themselves.
const char kPlayerRecords[] = R"(#PlayerShotData
ShotData { id = 1 rect = (0, 0, 10, 10) alpha = 200 }
ShotData { id = 2 render = ADD rect = (0, 0, 8, 16) alpha = 90 angular_velocity = rand(1, 3) }
)";

// The player shots in the real collision registry and shot manager, without drawing.
class PlayerShotFlightTest : public hittest::HitWorld {
 protected:
  // Adds the shot as the built-in players do: player side, no enemy owner.
  template <typename Shot>
  Shot* Fire(Shot* shot) {
    // The manager holds the shot from here on and drops it when it ends, so the returned pointer
    // is good only while the shot is listed. Tests that outlive a shot keep its id and ask GetById
    // first.
    shots_->AddShot(shot, CSTGShotBase::kSidePlayer, CSTGShotBase::kNoOwner);
    return shot;
  }
  // One frame of the shots: their work, the hit pass, the records forgotten.
  void Frame() {
    // The order matters: Work registers the shapes, the hit pass compares them with the enemies,
    // and clearing keeps them out of the next frame. A hit found here is acted on by the shot in
    // its next Work.
    shots_->Work();
    hit_->Work();
    hit_->ClearRecords();
  }
  // A failed ASSERT in a helper returns from the helper alone, so the calling test still runs on
  // and then fails on its own expectations.
  void LoadPlayerRecords() {
    dir_->dir().Write("player.txt", kPlayerRecords);
    ASSERT_TRUE(shots_->LoadPlayerShotData("player.txt"));
  }
};

TEST_F(PlayerShotFlightTest, EachKindFliesItsWayAndRemovesItselfOutsideItsArea) {
  struct Case {
    const char* name;
    MakeShot make;
    float x3, y3;         // after three frames
    // Counted from 1; the loop below uses 0 for a shot that is still listed.
    int32_t removedAt;    // the frame whose work removes it
  };
  // The three-frame positions also pin the order of moving and accelerating. 102 covers 6.62
  // pixels = 2 + 2.2 + 2.42, so it moves first and speeds up afterwards. 111 covers 7.282 = 2.2 +
  // 2.42 + 2.662, so it speeds up first. The limits are strict: 001 is still listed at y = -100
  // after ten frames and goes in the eleventh.
  const Case cases[] = {
      // Outlives the enemy clip (field - 64) by going on to 100 beyond the screen.
      {"001 straight up", [] { return new CSTGShot001(2, 2, 19, 19, 100, 0, 10, 270, 64, 3.0); }, 100, -30, 11},
      {"101 flies straight without an enemy", [] { return new CSTGShot101(200, 100, 10, 270, 2.0); }, 200, 70, 15},
      {"102 speeds up by a tenth to 15", [] { return new CSTGShot102(200, 100, 2, 270, 2.0); }, 200, 93.38f, 23},
      {"103 at 15 up to the field area", [] { return new CSTGShot103(200, 100); }, 200, 55, 10},
      {"111 speeds up by a tenth to 8", [] { return new CSTGShot111(200, 400); }, 200, 392.718f, 70},
      {"112 at 8", [] { return new CSTGShot112(200, 400, 270); }, 200, 376, 64},
      {"121 stands and lasts 12 frames", [] { return new CSTGShot121(200, 400); }, 200, 400, 13},
      {"122 lasts one frame", [] { return new CSTGShot122(200, 400, 100); }, 200, 400, 2},
      {"player shot 01 to the screen area", [] { return new CSTGPlayerShot01(200, 400, 5, 270, 1.0, 3, 0); }, 200,
       385, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSTGShotBase* shot = Fire(c.make());
    // Taken while the shot is surely alive, because the pointer must not be read once the manager
    // has removed it.
    const int32_t id = shot->id;
    int32_t removedAt = 0;
    // The cap of 200 frames turns a shot that is not removed into a failed comparison with 0
    // instead of an endless loop; the slowest row needs 101.
    for (int32_t frame = 1; frame <= 200 && removedAt == 0; ++frame) {
      Frame();
      // Asked before the position is read, since the shot may have gone in this very frame. A kind
      // that ends before frame 3, such as 122, is checked by its removal frame alone.
      if (shots_->GetById(id) == nullptr) {
        removedAt = frame;
      } else if (frame == 3) {
        EXPECT_NEAR(shot->x, c.x3, 0.01);
        EXPECT_NEAR(shot->y, c.y3, 0.01);
      }
    }
    EXPECT_EQ(removedAt, c.removedAt);
    shots_->DeleteAllShots();
  }
}

TEST_F(PlayerShotFlightTest, EachKindRegistersItsShapesOnThePlayerSide) {
  LoadPlayerRecords();
  struct Shape {
    int32_t shape;
    float x, y, r;  // a segment: from (x, y) to (x, y2) with half width r
    float y2;
    double damage;
    // Compared with the record's recordsHits, which is 1 for the beams and 0 for the flying shots
    // in this table.
    int32_t penetrating;
  };
  constexpr int32_t kCircle = CSTGHitRecord::kCircle, kSegment = CSTGHitRecord::kSegment;
  struct Case {
    const char* name;
    MakeShot make;
    std::vector<Shape> shapes;
  };
  // The radius is half the shorter side of the rectangle, rounded down: 17 / 2 = 8 for 001 and 28
  // / 2 = 14 for 103. Whether a kind registers before or after moving shows in y: 101 starts at
  // 300 with speed 10 and registers at 290, while 112 registers at 300 although it flies at 8. The
  // beams end at 300 - 800 = -500.
  const Case cases[] = {
      {"001: 17 x 17 gives one circle of 8 with its damage",
       [] { return new CSTGShot001(2, 2, 19, 19, 100, 300, 0, 270, 64, 3.0); }, {{kCircle, 100, 300, 8, 0, 3.0, 0}}},
      {"101 after its move", [] { return new CSTGShot101(100, 300, 10, 270, 2.0); },
       {{kCircle, 100, 290, 10, 0, 2.0, 0}}},
      {"103: 28 x 34 with damage 1", [] { return new CSTGShot103(100, 300); }, {{kCircle, 100, 285, 14, 0, 1.0, 0}}},
      // 20 x 50 along 270: two circles of 10 from (x, y + 10), before the move.
      {"111 flying", [] { return new CSTGShot111(100, 300); },
       {{kCircle, 100, 310, 10, 0, 1.0, 0}, {kCircle, 100, 300, 10, 0, 1.0, 0}}},
      {"112 flying", [] { return new CSTGShot112(100, 300, 270); }, {{kCircle, 100, 300, 14, 0, 1.0, 0}}},
      {"121: 800 px up, half width 2.5, penetrating", [] { return new CSTGShot121(100, 300); },
       {{kSegment, 100, 300, 2.5f, -500, 1.0, 1}}},
      {"122 the same", [] { return new CSTGShot122(100, 300, 40); }, {{kSegment, 100, 300, 2.5f, -500, 1.0, 1}}},
      {"player shot 01 on record 1 after its move", [] { return new CSTGPlayerShot01(100, 300, 4, 270, 2.5, 3, 1); },
       {{kCircle, 100, 296, 5, 0, 2.5, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSTGShotBase* shot = Fire(c.make());
    // Work is called directly because Frame would clear the records before they could be read.
    shots_->Work();
    // An ASSERT, since the loop below indexes the records by the expected count.
    ASSERT_EQ(hit_->GetShotShapeCount(), c.shapes.size());
    for (size_t i = 0; i < c.shapes.size(); ++i) {
      const CSTGHitRecord& r = hit_->GetShotShape(i);
      const Shape& e = c.shapes[i];
      EXPECT_EQ(r.shape, e.shape) << i;
      EXPECT_EQ(r.side, 0) << i;
      EXPECT_EQ(r.bullet, shot) << i;
      EXPECT_EQ(r.damage, e.damage) << i;
      EXPECT_EQ(r.recordsHits, e.penetrating) << i;
      // The two shapes use different fields of the record. Both ends of a segment are compared
      // with the same x because the beams here stand upright.
      if (e.shape == kCircle) {
        EXPECT_NEAR(r.x, e.x, 1e-3) << i;
        EXPECT_NEAR(r.y, e.y, 1e-3) << i;
        EXPECT_EQ(r.r, e.r) << i;
      } else {
        EXPECT_NEAR(r.x1, e.x, 1e-3) << i;
        EXPECT_NEAR(r.y1, e.y, 1e-3) << i;
        EXPECT_NEAR(r.x2, e.x, 1e-3) << i;
        EXPECT_NEAR(r.y2, e.y2, 1e-3) << i;
        EXPECT_EQ(r.halfWidth, e.r) << i;
      }
    }
    // The records point at the shot, so they are dropped before it is deleted; left in place they
    // would also add to the next case's count.
    hit_->ClearRecords();
    shots_->DeleteAllShots();
  }
}

TEST_F(PlayerShotFlightTest, TheLongBeamRegistersOnEveryThirdFrameAndTheShortOneOnce) {
  for (const bool longBeam : {true, false}) {
    SCOPED_TRACE(longBeam ? "121" : "122");
    // The conditional needs a common pointer type, which it has because one beam class derives
    // from the other.
    CSTGShotBase* beam = longBeam ? Fire(new CSTGShot121(100, 300)) : Fire(new CSTGShot122(100, 300, 40));
    const int32_t id = beam->id;
    std::vector<int32_t> registered;
    // Frames count from 0 here, so the long beam's twelve frames are 0 to 11 and frame 12 removes
    // it. That is why 12, though a multiple of 3, is missing from the expected list.
    for (int32_t frame = 0; frame < 14 && shots_->GetById(id) != nullptr; ++frame) {
      shots_->Work();
      if (hit_->GetShotShapeCount() != 0) registered.push_back(frame);
      hit_->ClearRecords();
    }
    EXPECT_EQ(registered, longBeam ? std::vector<int32_t>({0, 3, 6, 9}) : std::vector<int32_t>({0}));
    EXPECT_EQ(shots_->GetById(id), nullptr);
  }
}

TEST_F(PlayerShotFlightTest, TheBurstingKindsBurstOnlyOnTheirSecondHit) {
  struct Case {
    const char* name;
    MakeShot make;
    float burstSpeed;
    // Random numbers taken, not drawing calls. It also selects the checks further down: rows with
    // 1 are tested for their angle, rows with 0 for the scale of a 103.
    int draws;            // at the burst
    int32_t burstFrames;  // frames of bursting before the removal
  };
  const Case cases[] = {
      {"103", [] { return new CSTGShot103(200, 300); }, 4, 0, 5},
      {"111", [] { return new CSTGShot111(200, 300); }, 6, 1, 11},
      {"112", [] { return new CSTGShot112(200, 300, 270); }, 4, 1, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSTGShotBase* shot = Fire(c.make());
    const int32_t id = shot->id;
    // The flag is read through two separate classes. The second cast also serves 112, which
    // derives from 111; a new kind outside these classes would give a null pointer here.
    const auto exploding = [&] {
      if (auto* s = dynamic_cast<CSTGShot103*>(shot)) return s->exploding;
      return dynamic_cast<CSTGShot111*>(shot)->exploding;
    };
    Frame();
    // The shots start with life 1, so the first hit leaves 0 and only a value below 0 sets off the
    // burst.
    shot->MarkHit(1);  // life 0: flies on
    Frame();
    EXPECT_EQ(exploding(), 0);
    EXPECT_TRUE(DrewExactly(0));
    shot->MarkHit(1);  // life -1: bursts in its next frame
    Frame();
    EXPECT_EQ(exploding(), 1);
    // The count starts afresh at each call: it follows a check for 0 and covers just the frame in
    // which the burst begins.
    EXPECT_TRUE(DrewExactly(c.draws));
    EXPECT_FLOAT_EQ(shot->speed, c.burstSpeed);
    if (c.draws == 1) {
      // The band is 60 degrees wide and contains the flight direction 270, so the test does not
      // depend on which random number came up.
      EXPECT_GE(shot->angle, 245.0f);
      EXPECT_LE(shot->angle, 305.0f);
    } else {
      // The static cast holds because 103 is the one row without a draw; another such row of a
      // different class would make it invalid.
      const auto* s = static_cast<CSTGShot103*>(shot);
      EXPECT_FLOAT_EQ(s->scaleX, 1.7f);
      EXPECT_FLOAT_EQ(s->scaleY, 3.5f);
    }
    // Starts at 1 for the frame that began the burst, which is why 1 is subtracted below: a 103 is
    // removed in the fifth frame after it, the missiles in the eleventh.
    int32_t frames = 1;
    while (shots_->GetById(id) != nullptr && frames < 40) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames - 1, c.burstFrames);
    shots_->DeleteAllShots();
  }
}

TEST_F(PlayerShotFlightTest, BurstingMissilesHurtAroundThemPenetrating) {
  for (const bool small : {false, true}) {
    SCOPED_TRACE(small ? "112: radius 48 on even frames" : "111: radius 64 every frame");
    CSTGShotBase* shot = small ? Fire(new CSTGShot112(200, 300, 270)) : Fire(new CSTGShot111(200, 300));
    // Two points at once take life from 1 to -1, so the burst starts in the first Work below
    // without a flight frame.
    shot->MarkHit(2);
    std::vector<float> radii;
    for (int frame = 0; frame < 4; ++frame) {
      shots_->Work();
      // A frame without a shape is noted as radius 0, which keeps the list aligned with the frames
      // and shows the gaps of 112.
      radii.push_back(hit_->GetShotShapeCount() == 1 ? hit_->GetShotShape(0).r : 0.0f);
      if (hit_->GetShotShapeCount() == 1) EXPECT_EQ(hit_->GetShotShape(0).recordsHits, 1);
      hit_->ClearRecords();
    }
    EXPECT_EQ(radii, small ? std::vector<float>({48, 0, 48, 0}) : std::vector<float>({64, 64, 64, 64}));
    shots_->DeleteAllShots();
  }
}

TEST_F(PlayerShotFlightTest, HomingShotsTurnByTheirAgeAndLockOnFromFrameTwenty) {
  enemytest::ProbeEnemy* enemy = Enemy("target", 300, 100);
  auto* shot = Fire(new CSTGShot101(200, 400, 1, 270, 2.0));
  std::vector<float> angles;
  for (int frame = 0; frame < 21; ++frame) {
    // The enemy's body has to be registered again in each frame, because ClearRecords at the end
    // of the loop forgets it and the shot would have nothing to home on.
    Body(enemy, 8, 1);
    // The shot aims from where it stood before its move, so the position is saved ahead of Work
    // for the comparison in frame 20.
    const float x = shot->x, y = shot->y;
    shots_->Work();
    angles.push_back(shot->angle);
    if (frame == 20) {
      float toEnemy = hit_->GetAngleToEnemy(x, y);
      // The registry can answer with a negative angle while the shot's is expected from 0 up, so
      // -72 is compared as 288.
      if (toEnemy < 0) toEnemy += 360;
      EXPECT_FLOAT_EQ(shot->angle, toEnemy);
    }
    hit_->ClearRecords();
  }
  // Frame 0 keeps its angle; then 1, 2, 3, 4 degrees toward the enemy (about 288 degrees away).
  EXPECT_EQ(std::vector<float>(angles.begin(), angles.begin() + 5), std::vector<float>({270, 271, 273, 276, 280}));
  // 285 after frame 5, 291 after frame 6: past the enemy's direction it turns back by 7.
  EXPECT_NEAR(angles[7], angles[6] - 7, 1e-4);
}

TEST_F(PlayerShotFlightTest, AScriptPlayerShotSurvivesAsManyHitsAsItsLifeAndUsesRecordOneForIdZero) {
  LoadPlayerRecords();
  enemytest::ProbeEnemy* enemy = Enemy("wall", 200, 300);
  // The last two arguments are life 3 and record id 0. Speed 0 keeps the shot in contact with the
  // enemy for as long as it lives.
  auto* shot = Fire(new CSTGPlayerShot01(200, 400, 0, 270, 1.0, 3, 0));
  EXPECT_EQ(shot->rect, (SourceRect{0, 0, 10, 10}));
  EXPECT_EQ(shot->fadeAlpha, 200);
  const int32_t id = shot->id;
  shot->y = 300;
  std::vector<int32_t> lives;
  for (int frame = 0; frame < 5 && shots_->GetById(id) != nullptr; ++frame) {
    // Frame clears the records, so the body is put back before each pass.
    Body(enemy, 100, 1);
    Frame();
    // Life 0 still counts as alive: it is noted after the third frame, and the fourth Work removes
    // the shot.
    if (shots_->GetById(id) != nullptr) lives.push_back(shot->life);
  }
  // Three frames of contact, each one hit; removed in the frame after the third.
  EXPECT_EQ(lives, std::vector<int32_t>({2, 1, 0}));
  EXPECT_EQ(shots_->GetById(id), nullptr);
  // Three hits of damage 1.0, so the frame that removes the shot does not hurt the enemy a fourth
  // time.
  EXPECT_DOUBLE_EQ(enemy->life, 100.0 - 3.0);
}

TEST_F(PlayerShotFlightTest, AScriptPlayerShotDrawsItsRecordsSpin) {
  LoadPlayerRecords();
  auto* shot = Fire(new CSTGPlayerShot01(200, 400, 0, 270, 1.0, 1, 2));
  // Checked before any Work: the record's rand(1, 3) is drawn while the shot is created and added.
  // Record 1 has no such range and takes no number.
  EXPECT_TRUE(DrewExactly(1));
  EXPECT_GE(shot->angularVelocity, 1.0);
  EXPECT_LE(shot->angularVelocity, 3.0);
  Fire(new CSTGPlayerShot01(200, 400, 0, 270, 1.0, 1, 1));
  EXPECT_TRUE(DrewExactly(0));
}

// What the player shots draw, read from the shot manager's batches and from the picture.
class PlayerShotDrawingTest : public ShotWorld {
 protected:
  // The base comes first because it provides the directory, the textures and the manager used
  // here. The image is added before the file that names it is loaded. It is plain opaque white, so
  // a drawn pixel shows the shot's own colour.
  void SetUp() override {
    ShotWorld::SetUp();
    player_ = AddPixels("img\\player.png", 32, 32, std::vector<uint32_t>(32 * 32, 0xFFFFFFFF));
    dir_->dir().Write("player.txt", std::string(kPlayerRecords) + "ShotImage = \"img\\player.png\"\n");
    ASSERT_TRUE(shots_->LoadPlayerShotData("player.txt"));
  }
  // The texture is released by name while the base's manager still exists, hence before the base's
  // TearDown.
  void TearDown() override {
    manager_->DeleteTexture("img\\player.png");
    ShotWorld::TearDown();
  }
  void ScreenEffect(bool on) {
    if (on)
      services_->tasks.AddTask(new CTaskWorkSpace(), kScreenEffectTaskId, 7, 8);
    else
      services_->tasks.DeleteTask(kScreenEffectTaskId);
  }
  CTexture* player_ = nullptr;
};

TEST_F(PlayerShotDrawingTest, EachKindDrawsItsRectangleScaleRollAndGrey) {
  constexpr uint32_t kSpecular = 0x00FFFFFF;
  struct Case {
    const char* name;
    MakeShot make;
    bool screenEffect;
    CSTGTaskShot::Batch batch;
    SourceRect rect;
    float scaleX, scaleY, roll;
    uint32_t colour;
    bool beam = false;  // stretched to (-5, 800, 5, 0)
  };
  // Two points of damage take life to -1 and the single Work starts the burst.
  const auto burst = [](CSTGShotBase* s) {
    s->MarkHit(2);
    s->Work();  // bursts: frame 1, brightness 230
    return s;
  };
  // The roll is mostly the angle + 90, so 250 gives 340 and 270 gives 360; 101 and 102 use the
  // angle itself, except 101 under a screen effect. The effect darkens by kind: 101, 102 and 111
  // drop to a quarter (0x7F to 0x1F), while 122 with brightness 200 shows 200 / 8 = 25, or 0x19.
  const Case cases[] = {
      {"001", [] { return new CSTGShot001(2, 2, 19, 19, 100, 100, 0, 250, 64, 3.0); }, false,
       CSTGTaskShot::kBuiltinAdditive, {2, 2, 19, 19}, 1.5f, 1.5f, 340, 0xFF404040},
      {"001 brightness keeps its low byte", [] { return new CSTGShot001(2, 2, 19, 19, 100, 100, 0, 250, 0x1A0, 3.0); },
       false, CSTGTaskShot::kBuiltinAdditive, {2, 2, 19, 19}, 1.5f, 1.5f, 340, 0xFFA0A0A0},
      {"101", [] { return new CSTGShot101(100, 100, 0, 250, 2.0); }, false, CSTGTaskShot::kBuiltinAdditive,
       {32, 185, 52, 205}, 1, 1, 250, 0xFF808080},
      {"101 under a screen effect", [] { return new CSTGShot101(100, 100, 0, 250, 2.0); }, true,
       CSTGTaskShot::kBuiltinAdditive, {32, 185, 52, 205}, 1.5f, 1.5f, 340, 0xFF202020},
      {"102", [] { return new CSTGShot102(100, 100, 0, 250, 2.0); }, false, CSTGTaskShot::kBuiltinAdditive,
       {32, 185, 52, 205}, 2, 2, 250, 0xFF404040},
      {"102 under a screen effect", [] { return new CSTGShot102(100, 100, 0, 250, 2.0); }, true,
       CSTGTaskShot::kBuiltinAdditive, {32, 185, 52, 205}, 2, 2, 250, 0xFF101010},
      {"103", [] { return new CSTGShot103(100, 100); }, false, CSTGTaskShot::kBuiltinAdditive, {162, 186, 190, 220},
       2, 2, 360, 0xFFA0A0A0},
      {"103 under a screen effect", [] { return new CSTGShot103(100, 100); }, true, CSTGTaskShot::kBuiltinAdditive,
       {162, 186, 190, 220}, 2, 2, 360, 0xFF101010},
      {"111", [] { return new CSTGShot111(100, 100); }, false, CSTGTaskShot::kBuiltinAdditive, {103, 186, 123, 236},
       2, 2, 360, 0xFF7F7F7F},
      {"111 under a screen effect", [] { return new CSTGShot111(100, 100); }, true, CSTGTaskShot::kBuiltinAdditive,
       {103, 186, 123, 236}, 2, 2, 360, 0xFF1F1F1F},
      {"112", [] { return new CSTGShot112(100, 100, 260); }, false, CSTGTaskShot::kBuiltinAdditive,
       {73, 185, 101, 218}, 1, 1, 350, 0xFF7F7F7F},
      {"121", [] { return new CSTGShot121(100, 100); }, false, CSTGTaskShot::kBuiltinAdditive, {126, 184, 161, 217},
       1, 1, 540, 0xFF404040, true},
      {"122 under a screen effect", [] { return new CSTGShot122(100, 100, 200); }, true,
       CSTGTaskShot::kBuiltinAdditive, {126, 184, 161, 217}, 1, 1, 540, 0xFF191919, true},
      {"player shot 01, alpha record", [] { return new CSTGPlayerShot01(100, 100, 0, 250, 1.0, 1, 1); }, false,
       CSTGTaskShot::kPlayerAlpha, {0, 0, 10, 10}, 1, 1, 340, 0xC8C8C8C8},
      {"player shot 01, additive record", [] { return new CSTGPlayerShot01(100, 100, 0, 250, 1.0, 1, 2); }, false,
       CSTGTaskShot::kPlayerAdditive, {0, 0, 8, 16}, 1, 1, 340, 0x5A5A5A5A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each row, so a row without the effect removes the task left by the row before. The
    // table has no two effect rows in succession, which would add the task twice.
    ScreenEffect(c.screenEffect);
    CSTGShotBase* shot = c.make();
    shots_->AddShot(shot, CSTGShotBase::kSidePlayer, CSTGShotBase::kNoOwner);
    // Render is called on the shot itself, so its quad stays in the batch to be read; no Work has
    // run, so it still stands at (100, 100).
    shot->Render();
    CSpriteList* batch = shots_->GetBatch(c.batch);
    ASSERT_EQ(batch->GetCount(), 1);
    const CTexture& texture = c.batch == CSTGTaskShot::kBuiltinAdditive ? *shotImage_ : *player_;
    platform::ScreenVertex expected[4];
    if (c.beam) {
      // A roll of 540 is a half turn, which swings the 800 pixels laid out below the origin to
      // above it, where the beam's collision segment also runs.
      quad::Build(expected, texture, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, -5, 800, 5, 0, 100, 100,
                  0.5f, 1, 1, 0, 0, c.roll, c.colour, kSpecular);
    } else {
      quad::BuildCentred(expected, texture, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, 100, 100, 0.5f,
                         c.scaleX, c.scaleY, 0, 0, c.roll, c.colour, kSpecular);
    }
    for (int i = 0; i < 4; ++i) {
      const platform::ScreenVertex& v = batch->GetLastQuad()[i];
      EXPECT_NEAR(v.x, expected[i].x, 1e-3) << i;
      EXPECT_NEAR(v.y, expected[i].y, 1e-3) << i;
      EXPECT_FLOAT_EQ(v.u, expected[i].u) << i;
      EXPECT_FLOAT_EQ(v.v, expected[i].v) << i;
      EXPECT_EQ(v.diffuse, c.colour) << std::hex << v.diffuse;
      EXPECT_EQ(v.specular, kSpecular);
    }
    shots_->Render();  // empties the batches
    shots_->DeleteAllShots();
  }
  // The grey expected next holds without the effect: the burst brightness 230 halved is 115, or
  // 0x73.
  ScreenEffect(false);
  // A burst missile draws its burst cell, growing with its frames.
  CSTGShotBase* missile = burst(Add(new CSTGShot111(100, 100), CSTGShotBase::kSidePlayer));
  // The burst's Work has moved the missile, so it is put back on the spot the expected quad is
  // built around. Its angle was drawn at random and is therefore read from the missile.
  missile->x = 100;
  missile->y = 100;
  missile->Render();
  platform::ScreenVertex expected[4];
  quad::BuildCentred(expected, *shotImage_, 44, 94, 64, 114, 100, 100, 0.5f, 3.25f, 3.25f, 0, 0, missile->angle + 90,
                     0xFF737373, kSpecular);
  const platform::ScreenVertex& v = shots_->GetBatch(CSTGTaskShot::kBuiltinAdditive)->GetLastQuad()[0];
  EXPECT_NEAR(v.x, expected[0].x, 1e-3);
  EXPECT_NEAR(v.y, expected[0].y, 1e-3);
  EXPECT_EQ(v.diffuse, 0xFF737373u);
}

TEST_F(PlayerShotDrawingTest, PixelsShowTheAdditiveGreysAndTheBeamUpward) {
  Add(new CSTGShot001(2, 2, 19, 19, 100, 100, 0, 270, 200, 3.0), CSTGShotBase::kSidePlayer);
  Add(new CSTGShot001(2, 2, 19, 19, 100, 100, 0, 270, 40, 3.0), CSTGShotBase::kSidePlayer);
  Add(new CSTGShot121(300, 400), CSTGShotBase::kSidePlayer);
  Add(new CSTGPlayerShot01(500, 100, 0, 270, 1.0, 1, 1), CSTGShotBase::kSidePlayer);
  shots_->Render();
  // Allows 2 steps per channel for rounding in blending. The shift binds tighter than the mask, so
  // each channel is moved down first and then cut to 8 bits.
  auto near = [](uint32_t argb, int grey) {
    const int r = int(argb >> 16 & 0xFF), g = int(argb >> 8 & 0xFF), b = int(argb & 0xFF);
    return std::abs(r - grey) <= 2 && std::abs(g - grey) <= 2 && std::abs(b - grey) <= 2;
  };
  // Two straight shots on one spot add up: 200 + 40.
  EXPECT_TRUE(near(Pixel(100, 100), 240)) << std::hex << Pixel(100, 100);
  // The beam: grey 64 from its foot upward, nothing below it or beside it.
  EXPECT_TRUE(near(Pixel(300, 200), 64)) << std::hex << Pixel(300, 200);
  // Near the top of the screen and still on the beam, which reaches 800 pixels up from its foot at
  // y = 400.
  EXPECT_TRUE(near(Pixel(300, 10), 64)) << std::hex << Pixel(300, 10);
  EXPECT_TRUE(near(Pixel(300, 420), 0)) << std::hex << Pixel(300, 420);
  // The drawn beam reaches 5 pixels to each side, so x = 310 lies outside it.
  EXPECT_TRUE(near(Pixel(310, 200), 0)) << std::hex << Pixel(310, 200);
  // The script shot's alpha record: grey 200 at alpha 200 over black, 200 x 200 / 255.
  EXPECT_TRUE(near(Pixel(500, 100), 157)) << std::hex << Pixel(500, 100);
}

}  // namespace
}  // namespace shottest
