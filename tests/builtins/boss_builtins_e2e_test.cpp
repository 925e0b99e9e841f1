// A boss script that steers itself by queries and mathematics, compiled against the program's own
// enemy table and run by the whole program headless: it compiles, runs without an error, acts on
// the play through the shared rows, and plays the same every time, also when frames are not drawn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "front/game_start.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/enemy/enemy_table/enemy_script_table.h"
#include "tests/stage/app_fixtures.h"
#include "tests/stage/probe_play.h"
#include "tests/support/headless_driver.h"

namespace {

using testsupport::HeadlessDriver;

constexpr const char* kBossScript =
    "script_enemy_main {\n"
    "  let frame = 0;\n"
    "  @Initialize {\n"
    "    SetLife(100); SetTimer(3); SetScore(50000); psrand(7);\n"
    "    if (GetVersion == \"v1.00a\" && ToString(1) == \"1.000000\") { AddPoint(1); }\n"
    "  }\n"
    "  @MainLoop {\n"
    "    if (frame % 30 == 0) {\n"
    "      let a = atan2(GetPlayerY - GetEnemyY, GetPlayerX - GetEnemyX);\n"
    "      SetMovePosition02(GetCenterX + cos(a) * 50 + rand(-10, 10), GetClipMinY + 100 + sin(frame * 7) * 20, 25);\n"
    "    }\n"
    "    if (IsBossExisting && GetEnemyNum == 1 && GetTimer <= 3 && !OnEnemyLastSpell) {\n"
    "      AddGraze(int(prand(1, 3)) + rand_int(0, 0));\n"
    "    }\n"
    "    if (GetEnemyShotCount == 0 && integral(0, 1, 4, \"x\") * 8 == 5) { AddPoint(1); }\n"
    "    frame++;\n"
    "  }\n"
    "  @DrawLoop { rand(0, 1); }\n"
    "}\n";

struct PlayRun {
  std::vector<uint64_t> hashes;
  int bossFrames = 0;
  size_t boxes = 0;
  int32_t graze = 0, point = 0;
};

PlayRun Play(bool skipDrawing) {
  HeadlessDriver driver(stagetest::probeplay::BossStageOptions(kBossScript));
  PlayRun run;
  stagetest::probeplay::BossPlay play = stagetest::probeplay::PlayBossFrames(driver, 300, skipDrawing);
  run.hashes = std::move(play.hashes);
  run.bossFrames = play.bossFrames;
  run.boxes = driver.Boxes().size();
  const HeadlessDriver::State state = driver.GetState();
  EXPECT_TRUE(state.scene.has_value());
  if (state.scene) {
    run.graze = state.scene->graze;
    run.point = state.scene->point;
  }
  return run;
}

TEST(BossBuiltinsE2E, ABossOfQueriesAndMathematicsPlaysOnTheProgramsTable) {
  stg::SetEnemyScriptTableForTesting(nullptr);
  const PlayRun first = Play(false);
  const PlayRun undrawn = Play(true);
  ASSERT_FALSE(first.hashes.empty());
  EXPECT_EQ(first.boxes, 0u) << "no compile or run-time error";
  // The boss lived through its three-second card.
  EXPECT_GT(first.bossFrames, 180);
  // Each "MainLoop" while the card ran added 1 or 2 graze; the version and integral checks held.
  EXPECT_GE(first.graze, 150);
  EXPECT_LE(first.graze, 2 * first.bossFrames);
  EXPECT_GE(first.point, 150);
  EXPECT_EQ(undrawn.hashes, first.hashes);
  EXPECT_EQ(undrawn.graze, first.graze);
  EXPECT_NE(first.hashes.front(), first.hashes.back());
}

}  // namespace
