// Stage scripts played by the whole program headless: the built-in stage of a Single play spawns
// its boss and clears once the boss is gone; a stage file spawns enemies from its blocks and from
// files and a boss from a boss file, ends with Clear in the stage clear, and starts again with Retry.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "front/game_start.h"
#include "stg/enemy/enemy_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/stage/stg_system.h"
#include "tests/support/headless_driver.h"

namespace {

using testsupport::HeadlessDriver;

constexpr int32_t kStageScriptId = 1009;
constexpr int32_t kStageClearId = 1016;

// Lives 20 frames of its own, then its death sequence runs.
constexpr const char* kShortBoss =
    "#Sorvane\n#ScriptVersion[2]\n#Title[Short boss]\n"
    "script_enemy_main {\n"
    "  let frame = 0;\n"
    "  @Initialize { SetLife(10); }\n"
    "  @MainLoop { frame++; if (frame == 20) { AddLife(-100); } }\n"
    "  @DrawLoop { }\n"
    "}\n";

GameStartRequest Request(const std::string& path, int32_t type) {
  GameStartRequest request;
  request.path = path;
  request.type = type;
  request.title = "Stage";
  request.scriptVersion = 2;
  request.player.playerFile = "builtin";
  request.player.builtInType = 0;
  return request;
}

const HeadlessDriver::TaskState* FindTask(const HeadlessDriver::State& state, int32_t id) {
  for (const HeadlessDriver::TaskState& task : state.tasks)
    if (task.id == id) return &task;
  return nullptr;
}

int CountTasks(const HeadlessDriver::State& state, int32_t id) {
  int n = 0;
  for (const HeadlessDriver::TaskState& task : state.tasks) n += task.id == id ? 1 : 0;
  return n;
}

TEST(StageScriptPlayE2E, TheBuiltInStageSpawnsTheSingleBossAndClearsWhenItIsGone) {
  HeadlessDriver driver(HeadlessDriver::Options{{{"script/boss.txt", kShortBoss}}, nullptr, true, 0});
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(Request("script\\boss.txt", 0)));
  driver.Step(1);
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  ASSERT_NE(enemies, nullptr);
  const CSTGEnemyBase* boss = enemies->GetBoss();
  ASSERT_NE(boss, nullptr) << "spawned by the stage's first MainLoop";
  EXPECT_EQ(boss->x, 224.0f);
  EXPECT_EQ(boss->y, 90.0f);
  int bossFrames = 0, clearFrame = -1;
  for (int frame = 0; frame < 400 && clearFrame < 0; ++frame) {
    driver.Step(1);
    if (GetSTGTaskEnemy() != nullptr && GetSTGTaskEnemy()->GetBoss() != nullptr) ++bossFrames;
    if (FindTask(driver.GetState(), kStageClearId) != nullptr) clearFrame = frame;
  }
  EXPECT_GT(bossFrames, 20);
  ASSERT_GE(clearFrame, 0) << "the stage clear follows the boss";
  // Sixty frames without a boss, the last of them calls Clear and starts the stage clear.
  EXPECT_EQ(clearFrame + 1, bossFrames + 60);
  driver.Step(5);
  const HeadlessDriver::State state = driver.GetState();
  EXPECT_EQ(CountTasks(state, kStageClearId), 1);
  EXPECT_TRUE(driver.Boxes().empty());
}

// Spawns a block enemy and a file enemy at its first frame, the boss of a boss file at its second,
// and ends the stage at its frame 30; graze counts its MainLoops.
constexpr const char* kStageFile =
    "#Sorvane[Stage]\n#Title[Stage]\n#ScriptVersion[2]\n"
    "script_stage_main {\n"
    "  let frame = 0;\n"
    "  @Initialize { CreateEnemyFromScript(\"Fairy\", 50, 60, 0, 0, 0); }\n"
    "  @MainLoop {\n"
    "    frame++;\n"
    "    AddGraze(1);\n"
    "    if (frame == 1) {\n"
    "      CreateEnemyFromScript(\"Fairy\", 100, 120, 0, 0, 7);\n"
    "      CreateEnemyFromFile(\"script\\enemy.txt\", 300, 140, 0, 0, 0);\n"
    "    }\n"
    "    if (frame == 2) { CreateEnemyBossFromFile(\"script\\boss.txt\", 200, 80, 0, 0, 0); }\n"
    "    if (frame == 30) { Clear; }\n"
    "  }\n"
    "}\n"
    "script_enemy Fairy { @Initialize { SetLife(50); } @MainLoop { } @DrawLoop { } }\n";

constexpr const char* kFileEnemy = "script_enemy_main { @Initialize { SetLife(70); } @MainLoop { } @DrawLoop { } }\n";

constexpr const char* kLongBoss =
    "script_enemy_main { @Initialize { SetLife(1000); } @MainLoop { } @DrawLoop { } }\n";

TEST(StageScriptPlayE2E, AStageFileSpawnsFromBlocksAndFilesAndEndsInTheStageClearOnce) {
  HeadlessDriver driver(HeadlessDriver::Options{
      {{"script/stage.txt", kStageFile}, {"script/enemy.txt", kFileEnemy}, {"script/boss.txt", kLongBoss}},
      nullptr,
      true,
      0});
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(Request("script\\stage.txt", 2)));
  driver.Step(2);
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  ASSERT_NE(enemies, nullptr);
  // The enemy asked for in "Initialize" came before the enemy manager: only the two of frame 1.
  std::vector<std::pair<float, double>> seen;
  for (int32_t slot = 0; slot < CSTGTaskEnemy::kSlotCount; ++slot)
    if (const CSTGEnemyBase* e = enemies->EnemyAt(slot); e != nullptr && e != enemies->GetBoss())
      seen.emplace_back(e->x, e->life);
  EXPECT_EQ(seen, (std::vector<std::pair<float, double>>{{100.0f, 50.0}, {300.0f, 70.0}}));
  ASSERT_NE(enemies->GetBoss(), nullptr);
  EXPECT_EQ(enemies->GetBoss()->x, 200.0f);
  EXPECT_EQ(enemies->GetBoss()->life, 1000.0);
  ASSERT_EQ(GetSTGSystem()->GetScriptPathList().GetRecords().size(), 1u);

  // Frame 30 calls Clear: the stage script stops working and the stage clear starts that frame.
  driver.Step(28);
  HeadlessDriver::State state = driver.GetState();
  EXPECT_EQ(CountTasks(state, kStageClearId), 1);
  const HeadlessDriver::TaskState* stage = FindTask(state, kStageScriptId);
  ASSERT_NE(stage, nullptr);
  EXPECT_LE(stage->workCounter, 0) << "the stage script stops at its end";
  driver.Step(20);
  state = driver.GetState();
  EXPECT_EQ(CountTasks(state, kStageClearId), 1);
  ASSERT_TRUE(state.scene.has_value());
  EXPECT_EQ(state.scene->graze, 30) << "no MainLoop after the one that called Clear";
  EXPECT_TRUE(driver.Boxes().empty());
}

// Counts its MainLoops in graze and asks for a retry at its frame 40; the retry starts the stage
// again with a new stage script and the graze at 0.
constexpr const char* kRetryStage =
    "#Sorvane[Stage]\n#Title[Retry]\n#ScriptVersion[2]\n"
    "script_stage_main {\n"
    "  let frame = 0;\n"
    "  @MainLoop { frame++; AddGraze(1); if (frame == 40) { Retry; } }\n"
    "}\n";

TEST(StageScriptPlayE2E, RetryStartsTheStageAgainWithAFreshStageScript) {
  HeadlessDriver driver(HeadlessDriver::Options{{{"script/stage.txt", kRetryStage}}, nullptr, true, 0});
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(Request("script\\stage.txt", 2)));
  driver.Step(39);
  ASSERT_TRUE(driver.GetState().scene.has_value());
  EXPECT_EQ(driver.GetState().scene->graze, 39);
  driver.Step(11);
  const HeadlessDriver::State state = driver.GetState();
  ASSERT_TRUE(state.scene.has_value());
  EXPECT_GT(state.scene->graze, 0);
  EXPECT_LT(state.scene->graze, 15) << "counted again from the retry";
  EXPECT_NE(FindTask(state, kStageScriptId), nullptr);
  EXPECT_TRUE(driver.Boxes().empty());
}

}  // namespace
