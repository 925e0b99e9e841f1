// Laser mode: the trail and its length, the grazing window, the collision segments taken from the
// trail as the script sees it, the errors of the laser rows, and the alive and dying trail quads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/sprite_list.h"
#include "tests/scriptobj/shot_script_world.h"
#include "tests/support/play_boxes.h"

namespace scriptobjtest {
namespace {

class ShotScriptLaser : public ShotScriptWorld {
 protected:
  // A laser-mode shot moving right at speed 2 from (100, 200), its block's "MainLoop" given.
  CSTGShotScriptVosk* Laser(const std::string& setLaser, const std::string& mainLoop) {
    shots_->DeleteAllShots();
    scene_->ClearAllByteCodeCache();
    manager_->DeleteAllEnemy();
    Fire("CreateShotFromScript(\"L\", 100, 200, 2, 0, 0, 0);",
         "script_shot L {\n" + setLaser + "\n@MainLoop { " + mainLoop + " }\n}\n");
    return OnlyShot();
  }
};

TEST_F(ShotScriptLaser, TheTrailKeepsAtLeastEightPointsAndOneInOneOutAfterAShorterLength) {
  CSTGShotScriptVosk* shot = Laser("SetLaser(10, 5, RED01);", "");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->trailLength, 8);
  for (int i = 0; i < 20; ++i) shots_->Work();
  ASSERT_EQ(shot->Trail().Size(), 8u);
  EXPECT_FLOAT_EQ(shot->Trail().Oldest().x, 100 + 2 * 13);
  EXPECT_FLOAT_EQ(shot->Trail()[7].x, 100 + 2 * 20);
  // Longer, then shorter: each frame one point comes and, above the length, the oldest goes.
  shot->SetLaser(10, 30, -65536);
  for (int i = 0; i < 30; ++i) shots_->Work();
  ASSERT_EQ(shot->Trail().Size(), 30u);
  shot->SetLaser(10, 10, -65536);
  shots_->Work();
  EXPECT_EQ(shot->Trail().Size(), 30u);
  EXPECT_FLOAT_EQ(shot->Trail()[29].x, shot->x);
}

TEST_F(ShotScriptLaser, ALengthPastTheLimitActsAsTheLimitAndTheTrailIsDrawn) {
  CSTGShotScriptVosk* shot = Laser("SetLaser(10, 4294967296, RED01);\n@DrawLoop { DrawLaser(); }", "");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->trailLength, kMaximumTrailLength);
  for (int i = 0; i < 3; ++i) shots_->Work();
  EXPECT_EQ(shot->Trail().Size(), 3u);
  // Its slices are made for the three points, with room kept for no more than the limit.
  shot->Render();
  EXPECT_EQ(shot->Trail().Size(), 3u);
}

TEST_F(ShotScriptLaser, ALaserIsGrazedEveryTwentyFramesAPlainShotOnce) {
  AddPlayer(140, 212);  // 12 px below the course: outside the segment's reach, inside the graze radius
  ASSERT_NE(Laser("SetLaser(8, 8, RED01);", "SetCollisionLaser();"), nullptr);
  for (int frame = 0; frame < 100; ++frame) HitFrame();
  const int32_t laserGrazes = Graze();
  // Passing the player, the laser was grazed again in each twenty-frame window it spent there.
  EXPECT_GE(laserGrazes, 2);
  ASSERT_NE(Laser("SetDefault(RED01);", "SetCollisionBDefault();"), nullptr);
  for (int frame = 0; frame < 100; ++frame) HitFrame();
  EXPECT_EQ(Graze() - laserGrazes, 1);
}

TEST_F(ShotScriptLaser, TheSegmentsComeFromTheTrailBeforeThisFramesMove) {
  struct Case {
    int points;
    std::vector<int> firsts;  // i of each segment from point i to i + 1, counted from the newest
  };
  const Case cases[] = {{1, {}}, {7, {0, 1, 2, 3, 4, 5}}, {8, {1, 2, 3, 4, 5, 6}}, {20, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    CSTGShotScriptVosk* shot = Laser("SetLaser(12, 40, RED01);", "");
    ASSERT_NE(shot, nullptr);
    for (int i = 0; i < c.points; ++i) shots_->Work();
    ASSERT_EQ(shot->Trail().Size(), static_cast<size_t>(c.points));
    hit_->ClearRecords();
    shot->RegisterTrailSegments();
    std::vector<CSTGHitRecord> lines;
    for (size_t i = 0; i < hit_->GetShotShapeCount(); ++i)
      if (hit_->GetShotShape(i).shape == CSTGHitRecord::kSegment) lines.push_back(hit_->GetShotShape(i));
    ASSERT_EQ(lines.size(), c.firsts.size());
    const size_t n = shot->Trail().Size();
    for (size_t k = 0; k < lines.size(); ++k) {
      const size_t newest = n - 1 - static_cast<size_t>(c.firsts[k]);
      EXPECT_FLOAT_EQ(lines[k].x1, shot->Trail()[newest].x);
      EXPECT_FLOAT_EQ(lines[k].x2, shot->Trail()[newest - 1].x);
      // The width argument 12 x 0.5, halved again by the registry.
      EXPECT_FLOAT_EQ(lines[k].halfWidth, 3.0f);
      EXPECT_EQ(lines[k].side, 1);
      EXPECT_EQ(lines[k].bullet, shot);
    }
  }
}

TEST_F(ShotScriptLaser, TheLaserRowsFailWithoutLaserMode) {
  for (const char* row : {"SetCollisionLaser", "DrawLaser"}) {
    SCOPED_TRACE(row);
    boxes_.clear();
    testsupport::StartPlayBoxesAfresh();  // each case a play of its own
    services_->pending = false;
    ASSERT_NE(Laser("SetDefault(RED01);", std::string(row) + "();"), nullptr);
    shots_->Work();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].second.rfind(std::string("没有SetLaser就调用了") + row, 0), 0u) << boxes_[0].second;
  }
}

}  // namespace
}  // namespace scriptobjtest
