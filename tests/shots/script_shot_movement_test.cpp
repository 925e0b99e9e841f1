// The movement programs of script shots: a timed move by speed or by frames, the slowing approach,
// the Hermite curve and the random approach, each stepped frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gl/d3dx_math.h"
#include "stg/shot/script_shot_movement.h"
#include "tests/shots/shot_world.h"

namespace shottest {
namespace {

class ScriptShotMovementTest : public ShotWorld {
 protected:
  CSTGShotBase shot_;
  ScriptShotMovement move_;
};

TEST_F(ScriptShotMovementTest, ATimedMoveBySpeedStopsOnePixelShortAndOneByFramesOnThePoint) {
  move_.SetMovePosition01(shot_, 100, 0, 3);
  EXPECT_EQ(move_.framesLeft, 33);
  for (int i = 0; i < 33; ++i) move_.Step(shot_);
  EXPECT_NEAR(shot_.x, 99, 1e-3);
  EXPECT_EQ(move_.mode, ScriptShotMovement::kTimed);
  move_.Step(shot_);
  EXPECT_EQ(move_.mode, ScriptShotMovement::kNone);
  EXPECT_EQ(shot_.speed, 0);
  EXPECT_NEAR(shot_.x, 99, 1e-3);

  // By frames: n steps onto the point (within the aim's pi of 3.14), then the stop.
  for (const float frames : {4.0f, 1.0f}) {
    shot_.x = 0;
    shot_.y = 0;
    move_.SetMovePosition02(shot_, 40, 30, frames);
    for (int i = 0; i < int(frames); ++i) move_.Step(shot_);
    EXPECT_NEAR(shot_.x, 40, 0.05) << frames;
    EXPECT_NEAR(shot_.y, 30, 0.05) << frames;
    move_.Step(shot_);
    EXPECT_EQ(move_.mode, ScriptShotMovement::kNone) << frames;
    EXPECT_NEAR(shot_.x, 40, 0.05) << frames;
  }
  // 0 frames: stopped at the first step, without moving.
  shot_.x = 0;
  shot_.y = 0;
  move_.SetMovePosition02(shot_, 40, 30, 0);
  move_.Step(shot_);
  EXPECT_EQ(move_.mode, ScriptShotMovement::kNone);
  EXPECT_EQ(shot_.x, 0);
  EXPECT_EQ(shot_.y, 0);
}

TEST_F(ScriptShotMovementTest, AnApproachRunsAtItsMaximumThenAtATenthOfTheDistanceAndStopsWithinAPixel) {
  move_.SetMovePosition03(shot_, 100, 0, 10, 5);
  EXPECT_EQ(move_.directionX, 1);
  int frames = 0;
  while (move_.mode == ScriptShotMovement::kApproach && frames < 200) {
    const float before = 100 - shot_.x;
    move_.Step(shot_);
    ++frames;
    if (move_.mode == ScriptShotMovement::kNone) break;
    EXPECT_FLOAT_EQ(shot_.speed, before >= 50 ? 5 : before / 10) << frames;
  }
  EXPECT_EQ(move_.mode, ScriptShotMovement::kNone);
  EXPECT_LT(100 - shot_.x, 1);
  EXPECT_GT(frames, 10);
  // A weight of 0 goes at the maximum and stops on the point, never dividing 0 by 0.
  shot_.x = 0;
  move_.SetMovePosition03(shot_, 10, 0, 0, 2);
  for (int i = 0; i < 8; ++i) move_.Step(shot_);
  EXPECT_EQ(move_.mode, ScriptShotMovement::kNone);
  EXPECT_FALSE(std::isnan(shot_.x));
  EXPECT_NEAR(shot_.x, 10, 1e-4);
}

TEST_F(ScriptShotMovementTest, AHermiteMoveVisitsTheCurveSixtyTimesAndStopsWithoutMovingOnTheSixtyFirst) {
  shot_.x = 50;
  shot_.y = 50;
  move_.SetMovePositionHermite(shot_, 250, 150, 4, 0, 2, 90, 60);
  const platform::D3DXVECTOR2 p0{50, 50}, t0{4, 0}, p1{250, 150};
  const platform::D3DXVECTOR2 t1{std::cos(90 * platform::kDegreeToRadian) * 2, std::sin(90 * platform::kDegreeToRadian) * 2};
  float t = 0;
  for (int step = 0; step < 60; ++step) {
    platform::D3DXVECTOR2 p;
    platform::D3DXVec2Hermite(&p, &p0, &t0, &p1, &t1, t);
    t += 1.0f / 60;
    move_.Step(shot_);
    ASSERT_EQ(move_.mode, ScriptShotMovement::kHermite) << step;
    EXPECT_EQ(shot_.x, p.x) << step;
    EXPECT_EQ(shot_.y, p.y) << step;
  }
  EXPECT_NE(shot_.x, 250);  // never exactly the end point
  const float x = shot_.x, y = shot_.y;
  move_.Step(shot_);
  EXPECT_EQ(move_.mode, ScriptShotMovement::kNone);
  EXPECT_EQ(shot_.x, x);
  EXPECT_EQ(shot_.y, y);
  EXPECT_EQ(shot_.speed, 0);
}

TEST_F(ScriptShotMovementTest, ARandomApproachNearTheEdgeAlwaysTurnsBackInside) {
  for (int i = 0; i < 16; ++i) {
    shot_.x = 80;
    shot_.y = 200;
    move_.SetMovePositionRandom01(shot_, 50, 0, 3, 0, 0, 100, 480);
    EXPECT_EQ(move_.targetX, 30);
    EXPECT_EQ(move_.targetY, 200);
    EXPECT_EQ(move_.directionX, -1);
    EXPECT_EQ(move_.weight, 15);
    EXPECT_EQ(move_.mode, ScriptShotMovement::kApproach);
  }
  // In the middle of the rectangle both signs come up.
  int left = 0, right = 0;
  for (int i = 0; i < 32; ++i) {
    shot_.x = 200;
    move_.SetMovePositionRandom01(shot_, 50, 0, 3, 0, 0, 400, 480);
    (move_.targetX < 200 ? left : right) += 1;
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST_F(ScriptShotMovementTest, WithoutAProgramTheShotMovesBySpeedAndAngle) {
  shot_.speed = 2;
  shot_.angle = 0;
  move_.Step(shot_);
  move_.Step(shot_);
  EXPECT_EQ(shot_.x, 4);
  EXPECT_EQ(move_.framesLeft, -1);
}

}  // namespace
}  // namespace shottest
