/*
 * Checks enemy movement by calling the setters directly and stepping Move by hand. A table follows
 * each movement program through chosen frames; the other tests cover how an approach ends, the aim
 * and velocity signs, coordinate conversion and the random wander. The wander tests run a second
 * generator in step with the game's, so draws must be taken in the same number and order on both
 * sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "framework/app/mersenne_twister.h"
#include "tests/enemy/enemy_world.h"

namespace enemytest {
namespace {

// One frame of movement as it is seen after Move.
struct Frame {
  float x, y, speed;
  int32_t mode;
};

class EnemyMovementTest : public EnemyWorld {
 protected:
  // An enemy at (x, y) in the manager.
  ProbeEnemy* At(float x, float y) {
    ProbeEnemy* e = Add("e");
    e->x = x;
    e->y = y;
    return e;
  }
  static Frame Moved(CSTGEnemyBase* e) {
    e->Move();
    return {e->x, e->y, e->speed, e->moveMode};
  }
};

using Mode = CSTGEnemyBase::MoveMode;

// Frames must be listed in rising order, starting at 1 or later. The loop only steps forward, so a
// repeated or smaller number would compare against an empty Frame.
struct MovementCase {
  const char* name;
  std::function<void(CSTGEnemyBase*)> set;
  // Expected state after frames 1, 2, ... (only the listed frames are checked).
  std::vector<std::pair<int, Frame>> frames;
};

// From (0, 0) unless the case moves it first.
TEST_F(EnemyMovementTest, MovementProgramsFrameByFrame) {
  // Speeds are the distance covered in that frame. With zero end speeds the Hermite curve is
  // 100(3t² - 2t³): t = 1/4 gives 15.625 and t = 1/2 gives 50, a step of 34.375. In the approach,
  // frame 12 starts at 55 with 45 left, so it moves 4.5.
  const std::vector<MovementCase> cases = {
      {"100 px at speed 3: 33 steps of 3, then stands 1 short",
       [](CSTGEnemyBase* e) { e->SetMovePosition01(100, 0, 3); },
       {{1, {3, 0, 3, Mode::kMoveStraight}},
        {33, {99, 0, 3, Mode::kMoveStraight}},
        {34, {99, 0, 0, Mode::kMoveFree}},
        {50, {99, 0, 0, Mode::kMoveFree}}}},
      {"speed 0 stands in the straight mode", [](CSTGEnemyBase* e) { e->SetMovePosition01(100, 0, 0); },
       {{1, {0, 0, 0, Mode::kMoveStraight}}, {10, {0, 0, 0, Mode::kMoveStraight}}}},
      {"0 frames reach the target in one step", [](CSTGEnemyBase* e) { e->SetMovePosition02(30, 40, 0); },
       {{1, {30, 40, 50, Mode::kMoveStraight}}, {2, {30, 40, 0, Mode::kMoveFree}}}},
      {"2.5 frames are 2", [](CSTGEnemyBase* e) { e->SetMovePosition02(30, 40, 2.5); },
       {{1, {15, 20, 25, Mode::kMoveStraight}}, {2, {30, 40, 25, Mode::kMoveStraight}}, {3, {30, 40, 0, Mode::kMoveFree}}}},
      {"NaN frames are 0: one step", [](CSTGEnemyBase* e) { e->SetMovePosition02(30, 40, NAN); },
       {{1, {30, 40, 50, Mode::kMoveStraight}}, {2, {30, 40, 0, Mode::kMoveFree}}}},
      {"approach, divisor 10 and maximum 5: speed 5 until within 50, then a tenth",
       [](CSTGEnemyBase* e) { e->SetMovePosition03(100, 0, 10, 5); },
       {{1, {5, 0, 5, Mode::kMoveApproach}},
        {10, {50, 0, 5, Mode::kMoveApproach}},
        {11, {55, 0, 5, Mode::kMoveApproach}},
        {12, {59.5f, 0, 4.5f, Mode::kMoveApproach}}}},
      {"approach with divisor 0: maximum speed, then a finite stop",
       [](CSTGEnemyBase* e) { e->SetMovePosition03(100, 0, 0, 5); },
       {{1, {5, 0, 5, Mode::kMoveApproach}}, {20, {100, 0, 5, Mode::kMoveApproach}}, {21, {100, 0, 0, Mode::kMoveFree}},
        {25, {100, 0, 0, Mode::kMoveFree}}}},
      {"Hermite over 4 frames: the curve at 0, 1/4, 1/2, 3/4, then it stops where it stands",
       [](CSTGEnemyBase* e) { e->SetMovePositionHermite(100, 0, 0, 0, 0, 0, 4); },
       {{1, {0, 0, 0, Mode::kMoveHermite}},
        {2, {15.625f, 0, 15.625f, Mode::kMoveHermite}},
        {3, {50, 0, 34.375f, Mode::kMoveHermite}},
        {4, {84.375f, 0, 34.375f, Mode::kMoveHermite}},
        {5, {84.375f, 0, 0, Mode::kMoveFree}}}},
      {"Hermite with 0 frames ends on its first frame",
       [](CSTGEnemyBase* e) { e->SetMovePositionHermite(100, 50, 3, 90, 3, 0, 0); },
       {{1, {0, 0, 0, Mode::kMoveFree}}, {2, {0, 0, 0, Mode::kMoveFree}}}},
      {"free mode moves by speed and angle",
       [](CSTGEnemyBase* e) {
         // Angles are in degrees and 90 points along +y, so each frame adds 2 to y and nothing to
         // x.
         e->speed = 2;
         e->angle = 90;
       },
       {{1, {0, 2, 2, Mode::kMoveFree}}, {3, {0, 6, 2, Mode::kMoveFree}}}},
      {"SetX stops any movement",
       [](CSTGEnemyBase* e) {
         // The straight movement is set first so that SetX has something to cancel; if its speed
         // survived, the Move would carry x past 7.
         e->SetMovePosition01(100, 0, 3);
         e->SetX(7);
       },
       {{1, {7, 0, 0, Mode::kMoveFree}}}},
  };
  for (const MovementCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeEnemy* e = At(0, 0);
    c.set(e);
    int frame = 0;
    for (const auto& [n, want] : c.frames) {
      Frame got{};
      while (frame < n) {
        got = Moved(e);
        ++frame;
        // Checked on every step, not just the listed ones, so a NaN or infinity from a zero
        // divisor or frame count is reported at the frame where it first appears.
        ASSERT_TRUE(std::isfinite(e->x) && std::isfinite(e->y)) << frame;
      }
      EXPECT_NEAR(got.x, want.x, 1e-4) << "frame " << n;
      EXPECT_NEAR(got.y, want.y, 1e-4) << "frame " << n;
      EXPECT_NEAR(got.speed, want.speed, 1e-4) << "frame " << n;
      EXPECT_EQ(got.mode, want.mode) << "frame " << n;
    }
    manager_->DeleteEnemy(e);
  }
}

TEST_F(EnemyMovementTest, AnApproachEndsWithinOneOfItsTarget) {
  ProbeEnemy* e = At(0, 0);
  e->SetMovePosition03(100, 0, 10, 5);
  float previousSpeed = 5;
  int frames = 0;
  // The limit of 1000 keeps the test from hanging if the approach never ends.
  while (e->moveMode == Mode::kMoveApproach && frames < 1000) {
    Moved(e);
    ++frames;
    EXPECT_LE(e->speed, previousSpeed);
    EXPECT_LE(e->x, 100.0f);
    previousSpeed = e->speed;
  }
  EXPECT_EQ(e->moveMode, Mode::kMoveFree);
  EXPECT_GT(e->x, 99.0f);
  EXPECT_EQ(e->speed, 0.0f);
  // Ten frames at speed 5 leave 50 to go, then each frame keeps nine tenths of the rest. 50 x
  // 0.9^38 is about 0.91, so the distance drops below 1 near frame 48.
  EXPECT_LT(frames, 60);
}

TEST_F(EnemyMovementTest, SettersAimAndSignTheVelocity) {
  ProbeEnemy* e = At(50, 50);
  // From (50, 50) the target lies 40 left and 40 along +y, which is 135 degrees. An approach
  // stores only the sign of the x direction in velocityX, not a speed.
  e->SetMovePosition03(10, 90, 15, 4);
  EXPECT_FLOAT_EQ(e->angle, 135.0f);
  EXPECT_EQ(e->velocityX, -1.0f);
  EXPECT_EQ(e->velocityY, 0.0f);  // untouched
  e->SetMovePosition03(50, 0, 15, 4);
  EXPECT_EQ(e->velocityX, -1.0f);  // equal x: unchanged
  EXPECT_FLOAT_EQ(e->angle, -90.0f);

  // Here the velocity holds real components: 100 px at speed 4 gives 25 frames. The x part comes
  // from a cosine of 90 degrees, hence the tolerance.
  e->SetMovePosition01(50, 150, 4);
  EXPECT_FLOAT_EQ(e->angle, 90.0f);
  EXPECT_NEAR(e->velocityX, 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(e->velocityY, 4.0f);
  EXPECT_EQ(e->remainingFrames, 25.0f);

  // The curve's direction signs follow the point it moves to.
  e->SetMovePositionHermite(0, 100, 0, 0, 0, 0, 2);
  // Two Moves are needed: the first evaluates the curve at 0 and stays at the start, the second
  // reaches its midpoint (25, 75) and so has a direction.
  Moved(e);
  Moved(e);
  EXPECT_EQ(e->velocityX, -1.0f);
  EXPECT_EQ(e->velocityY, 1.0f);
  EXPECT_FLOAT_EQ(e->angle, 135.0f);
}

struct CoordinateCase {
  const char* name;
  int32_t type;
  bool withMaster;
  float wantX, wantY;  // after SetX(10), SetY(20)
  float targetX, targetY;  // of SetMovePosition03(1, 2, ...)
};

TEST_F(EnemyMovementTest, CoordinateTypesConvertScriptPositions) {
  // Relative adds the origin (50, 60), so SetX(10) gives 60; parent adds the master's position
  // (200, 100), so it gives 210.
  const std::vector<CoordinateCase> cases = {
      {"absolute", CSTGEnemyBase::kCoordinateAbsolute, true, 10, 20, 1, 2},
      {"relative to the origin", CSTGEnemyBase::kCoordinateRelative, true, 60, 80, 51, 62},
      {"relative to the master", CSTGEnemyBase::kCoordinateParent, true, 210, 120, 201, 102},
      {"master gone: SetX and SetY keep the position, movement uses the values",
       CSTGEnemyBase::kCoordinateParent, false, 5, 6, 1, 2},
  };
  for (const CoordinateCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeEnemy* master = At(200, 100);
    ProbeEnemy* e = At(5, 6);
    e->SetMaster(manager_->RefOf(master));
    // Deleted after SetMaster, so the enemy still holds a reference, but one that no longer leads
    // to a master.
    if (!c.withMaster) manager_->DeleteEnemy(master);
    e->coordinateType = c.type;
    e->originX = 50;
    e->originY = 60;
    // Gives SetX a running movement, so the three checks after it prove that mode, speed and
    // remaining frames are all reset.
    e->SetMovePosition01(300, 300, 3);
    e->SetX(10);
    EXPECT_EQ(e->moveMode, Mode::kMoveFree);
    EXPECT_EQ(e->speed, 0.0f);
    EXPECT_EQ(e->remainingFrames, 0.0f);
    e->SetY(20);
    EXPECT_EQ(e->x, c.wantX);
    EXPECT_EQ(e->y, c.wantY);
    e->SetMovePosition03(1, 2, 10, 5);
    EXPECT_EQ(e->targetX, c.targetX);
    EXPECT_EQ(e->targetY, c.targetY);
    manager_->DeleteAllEnemy();
  }
}

// Two draws from the game generator, each below 128 of 256 negating its step; a step that would
// leave the rectangle turns back into it, and the target is clamped into it.
TEST_F(EnemyMovementTest, RandomWanderDrawsTwiceAndStaysInItsRectangle) {
  // Must have the same seed as the game's generator, and nothing else may draw from that one
  // before the first wander.
  CMersenneTwister reference(1234);
  for (int round = 0; round < 8; ++round) {
    ProbeEnemy* e = At(100, 100);
    // The x sign is drawn before the y sign; swapping these two lines would break the expected
    // targets.
    const bool negX = reference.GetReal(0, 256) < 128;
    const bool negY = reference.GetReal(0, 256) < 128;
    e->SetMovePositionRandom01(10, 20, 3, 0, 0, 200, 200);
    EXPECT_EQ(e->targetX, negX ? 90.0f : 110.0f);
    EXPECT_EQ(e->targetY, negY ? 80.0f : 120.0f);
    EXPECT_EQ(e->approachDivisor, 15.0f);
    EXPECT_EQ(e->maxSpeed, 3.0f);
    EXPECT_EQ(e->moveMode, Mode::kMoveApproach);
    manager_->DeleteEnemy(e);
  }
  // Near the edges the sign no longer matters; beyond the far edge the target is clamped.
  for (int round = 0; round < 4; ++round) {
    // From 5, a step of -10 would reach -5, so it turns to 15; from 195, a step of +20 would reach
    // 215, so it turns to 175.
    ProbeEnemy* e = At(5, 195);
    // The values are not used, but the draws must be made to stay level with the game's generator.
    reference.GetReal(0, 256);
    reference.GetReal(0, 256);
    e->SetMovePositionRandom01(10, 20, 3, 0, 0, 200, 200);
    EXPECT_EQ(e->targetX, 15.0f);
    EXPECT_EQ(e->targetY, 175.0f);
    manager_->DeleteEnemy(e);
  }
  ProbeEnemy* e = At(100, 100);
  reference.GetReal(0, 256);
  reference.GetReal(0, 256);
  e->SetMovePositionRandom01(500, 500, 3, 0, 0, 200, 200);  // steps wider than the field: clamped
  EXPECT_TRUE(e->targetX == 0.0f || e->targetX == 200.0f);
  EXPECT_TRUE(e->targetY == 0.0f || e->targetY == 200.0f);
  // The next numbers match only if both generators have advanced equally over all thirteen calls.
  EXPECT_EQ(dir_->app().GetRandReal(0, 1), reference.GetReal(0, 1));  // exactly two draws each
}

// Relative coordinates add the origin to the step sizes too, as the script interface always did.
TEST_F(EnemyMovementTest, RandomWanderStepsTakeTheOriginInRelativeCoordinates) {
  ProbeEnemy* e = At(100, 100);
  e->coordinateType = CSTGEnemyBase::kCoordinateRelative;
  e->originX = 30;
  e->originY = 0;
  CMersenneTwister reference(1234);
  // Only the x sign is needed. The step becomes 10 + 30 = 40, so the target is 60 or 140, both
  // inside the rectangle and so not turned back or clamped.
  const bool negX = reference.GetReal(0, 256) < 128;
  e->SetMovePositionRandom01(10, 0, 3, 0, 0, 400, 400);
  EXPECT_EQ(e->targetX, negX ? 60.0f : 140.0f);
}

}  // namespace
}  // namespace enemytest
