// A play with a script boss, run by the whole program headless: the same play twice gives the same
// logic state every frame, also when most frames are not drawn and "DrawLoop" draws random numbers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "front/game_start.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/enemy/enemy_table/enemy_script_table.h"
#include "tests/enemy/script_enemy_world.h"
#include "tests/stage/app_fixtures.h"
#include "tests/stage/probe_play.h"
#include "tests/support/headless_driver.h"

namespace {

using testsupport::HeadlessDriver;

constexpr const char* kBossScript =
    "script_enemy_main {\n"
    "  let frame = 0;\n"
    "  @Initialize { SetLife(100); SetTimer(2); SetScore(50000); }\n"
    "  @MainLoop {\n"
    "    if (frame % 30 == 0) { SetMovePosition02(rand(60, 380), rand(40, 200), 25); }\n"
    "    frame++;\n"
    "  }\n"
    "  @DrawLoop { rand(0, 1); rand(0, 1); }\n"
    "}\n";

struct PlayRun {
  std::vector<uint64_t> hashes;
  int bossFrames = 0;  // frames with the boss alive
  size_t boxes = 0;
};

PlayRun Play(bool skipDrawing) {
  stg::SetEnemyScriptTableForTesting(&enemytest::TestEnemyTable());
  HeadlessDriver driver(stagetest::probeplay::BossStageOptions(kBossScript));
  PlayRun run;
  stagetest::probeplay::BossPlay play = stagetest::probeplay::PlayBossFrames(driver, 260, skipDrawing);
  run.hashes = std::move(play.hashes);
  run.bossFrames = play.bossFrames;
  run.boxes = driver.Boxes().size();
  stg::SetEnemyScriptTableForTesting(nullptr);
  return run;
}

TEST(EnemyScriptPlayE2E, ABossPlaysTheSameEveryTimeWhateverIsDrawn) {
  const PlayRun first = Play(false);
  const PlayRun second = Play(false);
  const PlayRun undrawn = Play(true);
  ASSERT_FALSE(first.hashes.empty());
  EXPECT_EQ(first.boxes, 0u);
  // The boss lived through its two-second card, then its 120-frame death.
  EXPECT_GT(first.bossFrames, 200);
  EXPECT_LT(first.bossFrames, 260);
  EXPECT_EQ(second.hashes, first.hashes);
  EXPECT_EQ(undrawn.hashes, first.hashes);
  EXPECT_EQ(undrawn.bossFrames, first.bossFrames);
  // The play moved: the state was not the same all along.
  EXPECT_NE(first.hashes.front(), first.hashes.back());
}

}  // namespace
