/*
 * Starts and ends stages on a scene whose tasks leave a line in a log when they are created or
 * deleted, so the tests can compare the exact order. StartStage looks for the next used slot,
 * clears away the last stage, resets the camera and creates the new tasks; EndStage closes the
 * slot and tells whether it was the last one. Between the two, a recording scene fills the record
 * of the stage.
 */
#include <gtest/gtest.h>

#include "framework/app/game_app_base.h"
#include "framework/graphics/direct_graphics.h"
#include "tests/stage/stage_world.h"

namespace stagetest {
namespace {

class StageStartTest : public StageWorld {};

// The deletion order is fixed by the code and is not the creation order reversed: the effects go
// before the hit task and the items, and the shots go last.
TEST_F(StageStartTest, CreatesTheStageInOrderAndDeletesTheLastOneInOrder) {
  CSTGSystem* scene = AddScene();
  scene->BeginReplayRecord();
  scene->StartStage();
  EXPECT_EQ(Lines("create"), (std::vector<std::string>{"create stage ", "create defaultBackground", "create enemies",
                                                        "create shots", "create hit", "create items", "create fx",
                                                        "create player 0"}));
  EXPECT_EQ(TaskIds(), (std::vector<int32_t>{1001, 1009, 1002, 1007, 1008, 1010, 1013, 1011, 1006}));
  EXPECT_EQ(scene->GetPlayer(), services_->tasks.GetTask(1006));

  // The event and spell-card background of a running stage go too; the player stays and works again.
  services_->tasks.AddTask(new ProbeTask("event", &log_), 1012, 0, 6);
  services_->tasks.AddTask(new ProbeTask("spellBackground", &log_), 1003, 3, 0);
  // Switched off here so that the counter of 1 after the second start shows that StartStage
  // switched the player on again.
  services_->tasks.SetWorkEnable(1006, 0);
  log_.clear();
  scene->StartStage();
  EXPECT_EQ(Lines("").front(), "event.dtor");
  std::vector<std::string> dtors = Lines("");
  // The log starts with the nine deletions, before anything new is created; the rest of it is cut
  // off.
  dtors.resize(9);
  EXPECT_EQ(dtors, (std::vector<std::string>{"event.dtor", "stage.dtor", "defaultBackground.dtor",
                                             "spellBackground.dtor", "enemies.dtor", "fx.dtor", "hit.dtor",
                                             "items.dtor", "shots.dtor"}));
  EXPECT_TRUE(Lines("create player").empty());
  EXPECT_EQ(services_->tasks.GetTask(1006)->GetWorkCounter(), 1);
  EXPECT_EQ(Lines("slow"), (std::vector<std::string>{"slow 0 0", "slow 1 0"}));
}

// The stage script's path is taken from the program directory, the player script's from the
// directory of the stage script, here script\a.
TEST_F(StageStartTest, StageScriptPathAndPlayerScriptPath) {
  CSTGSystem* scene = AddScene(-1);
  scene->SetScriptPath("script\\a\\stage.txt");
  scene->stageScriptFlag = 1;
  scene->StartStage();
  const std::string dir = GetGameApp()->GetCurrentDirectory();
  EXPECT_EQ(Lines("create stage"), (std::vector<std::string>{"create stage " + dir + "script\\a\\stage.txt"}));
  EXPECT_EQ(Lines("create playerScript"),
            (std::vector<std::string>{"create playerScript " + dir + "script\\a\\player.txt"}));
}

TEST_F(StageStartTest, APlayerScriptPathLeavingTheProgramDirectoryIsAMissingFile) {
  CSTGSystem* scene = AddScene(-1);
  // The selection is read, changed in one field and set again, so its other fields keep the values
  // of AddScene(-1).
  CPlayerSelectInfo select = scene->GetPlayerSelectInfo();
  select.playerFile = "..\\..\\..\\etc\\player.txt";
  scene->SetPlayerSelectInfo(select);
  scene->SetScriptPath("a.txt");  // no directory: the resolved path climbs out
  scene->StartStage();
  EXPECT_TRUE(Lines("create playerScript").empty());
  EXPECT_EQ(services_->tasks.GetTask(1006), nullptr);
  ASSERT_EQ(dir_->boxes().size(), 1u);
  EXPECT_NE(dir_->boxes()[0].find("没找到"), std::string::npos);
}

// StartStage moves stageIndex forward to the next slot that isn't 0, from 0 to 2 and later from 3
// to 4. EndStage steps one past the slot played and returns 0 while a used slot remains, 1 when
// none does.
TEST_F(StageStartTest, SlotTable) {
  CSTGSystem* scene = AddScene();
  scene->SetStageSlots({0, 0, 1, 0, 1, 0, 0});
  scene->StartStage();
  EXPECT_EQ(scene->stageIndex, 2);
  EXPECT_EQ(scene->EndStage(1), 0);
  EXPECT_EQ(scene->stageIndex, 3);
  EXPECT_EQ(scene->clearedFlag, 1);
  EXPECT_EQ(scene->fieldViewportFlag, 0);
  scene->StartStage();
  EXPECT_EQ(scene->stageIndex, 4);
  EXPECT_EQ(scene->EndStage(0), 1);
  EXPECT_EQ(scene->stageIndex, 5);

  // Only the first slot is used, so the index stays at 0 on the start and the first end is already
  // the last.
  scene->SetStageSlots({1, 0, 0, 0, 0, 0, 0});
  scene->stageIndex = 0;
  scene->StartStage();
  EXPECT_EQ(scene->EndStage(1), 1);
  // Past the last slot: no record is touched and nothing is found.
  scene->stageIndex = 7;
  scene->StartStage();
  EXPECT_EQ(scene->stageIndex, 7);
  EXPECT_EQ(scene->EndStage(0), 1);
}

TEST_F(StageStartTest, CameraRedrawCounterAndFieldViewport) {
  CSTGSystem* scene = AddScene();
  float r, a, e;
  camera_->GetPosition(&r, &a, &e);
  EXPECT_EQ(r, 800.0f);  // the scene's construction
  // Set to 0 first, so the 1 read below is the work of StartStage.
  graphics_->SetBorderRepaintCounter(0);
  scene->StartStage();
  camera_->GetPosition(&r, &a, &e);
  EXPECT_EQ(r, 500.0f);
  EXPECT_EQ(a, 90.0f);
  EXPECT_EQ(e, 45.0f);
  EXPECT_EQ(graphics_->GetBorderRepaintCounter(), 1);
  EXPECT_EQ(scene->fieldViewportFlag, 1);
}

// A row gives the background setting and the whole "create" line it must leave in the log;
// defaultFlag is the value expected in defaultBackgroundFlag afterwards.
struct BackgroundCase {
  const char* what;
  bool scriptHasBackground;
  int32_t kind;
  const char* created;  // empty: none
  int32_t defaultFlag;
};

// The first two rows share kind 0, so only the script's own background routine makes the
// difference: with it, the default background isn't created and its flag stays 0. An unknown kind
// creates no task at all.
TEST_F(StageStartTest, BackgroundTable) {
  const BackgroundCase cases[] = {
      {"the script's own", true, 0, "create scriptBackground", 0},
      {"default", false, 0, "create defaultBackground", 1},
      {"ice mountain", false, 1, "create iceMountain", 0},
      {"user image", false, 256, "create user img\\bg.png 0.500000 -2.000000", 0},
      {"unknown kind", false, 7, "", 0},
  };
  for (const BackgroundCase& c : cases) {
    CSTGSystem* scene = AddScene();
    scene->GetBackGroundSetting().Set(c.kind, "img\\bg.png", 0.5f, -2.0f);
    log_.clear();
    scene->GetBackGroundSetting().Create(c.scriptHasBackground);
    std::vector<std::string> created = Lines("create");
    if (*c.created) {
      EXPECT_EQ(created, (std::vector<std::string>{c.created})) << c.what;
      ASSERT_NE(services_->tasks.GetTask(1002), nullptr) << c.what;
      EXPECT_EQ(services_->tasks.GetTask(1002)->GetWorkLayer(), 3);
      EXPECT_EQ(services_->tasks.GetTask(1002)->GetRenderLayer(), 0);
    } else {
      EXPECT_TRUE(created.empty()) << c.what;
      EXPECT_EQ(services_->tasks.GetTask(1002), nullptr) << c.what;
    }
    EXPECT_EQ(scene->GetBackGroundSetting().defaultBackgroundFlag, c.defaultFlag) << c.what;
    // Leaves no task 1002 behind for the next row, whose check for "no background" would otherwise
    // find the old one.
    services_->tasks.DeleteAllTasks();
  }
}

TEST_F(StageStartTest, RecordingWritesTheRecordAndTheStageEndClosesIt) {
  CSTGSystem* scene = AddScene();
  // Doesn't fit in 32 bits: the record keeps only the low half, so 0x100000005 is stored as 5.
  scene->GetScore().score = 0x100000005LL;
  scene->GetScore().rate = 2.0f;
  scene->GetScore().graze = 9;
  // The clock is held at a known value because the seed of the stage is taken from it, both in the
  // record and in the scene.
  clock_.now = 424242;
  scene->BeginReplayRecord();
  scene->StartStage();
  // Held by reference across the whole stage: the fields checked after EndStage are written into
  // this same record.
  const StageRecord& r = scene->GetStageRecords()[0];
  EXPECT_EQ(r.present, 1);
  EXPECT_EQ(r.startScore, 5);
  EXPECT_EQ(r.startRate, 2.0f);
  EXPECT_EQ(r.startGraze, 9);
  EXPECT_EQ(r.startLives, 3);
  EXPECT_EQ(r.startBombs, 2);  // 2.75 truncated
  EXPECT_EQ(r.seed, 424242u);
  EXPECT_EQ(scene->randomSeed, 424242u);
  EXPECT_TRUE(input_->IsRecording());

  keys_->down = {0x2C};
  // 130 frames with the key down and one after it is let go make the 131 frames of the record, and
  // give the key data both a press and a release.
  for (int f = 0; f < 130; ++f) Frame();
  keys_->down.clear();
  Frame();
  // Changed just before the end, so endScore shows the score at EndStage and not an earlier one.
  scene->GetScore().score = 77;
  EXPECT_EQ(scene->EndStage(1), 1);
  EXPECT_EQ(r.endScore, 77);
  EXPECT_EQ(r.frames, 131);
  EXPECT_EQ(r.sampleCount, 3);
  ASSERT_EQ(r.fpsSamples.size(), 3u);
  EXPECT_EQ(static_cast<size_t>(r.keyDataSize), r.keyData.size());
  EXPECT_TRUE(CDirectInput::IsValidReplayData(r.keyData.data(), r.keyData.size()));
  EXPECT_GT(r.keyDataSize, 19);
}

}  // namespace
}  // namespace stagetest
