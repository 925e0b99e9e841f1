// A play with a script boss, run by the whole program headless: the same play twice gives the same
// logic state every frame, also when most frames are not drawn and "DrawLoop" draws random numbers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "front/game_start.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/enemy/enemy_script_table.h"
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
  HeadlessDriver::Options options;
  options.files = {{"script/stage.txt", "#Sorvane[Stage]\n#Title[Probe stage]\n#BackGround[Default]\n"},
                   {"script/boss.txt", kBossScript}};
  HeadlessDriver driver(options);
  PlayRun run;
  EXPECT_TRUE(driver.Started());
  EXPECT_TRUE(driver.StartPlay(stagetest::probeplay::StageRequest()));
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  EXPECT_NE(enemies, nullptr);
  if (enemies == nullptr) return run;
  CSTGEnemySpawnRecord record;
  record.scriptPath = driver.app().GetCurrentDirectory() + "script\\boss.txt";
  record.x = 224.0f;
  record.y = 100.0f;
  enemies->AddBoss(std::make_unique<CSTGEnemyScriptVosk>(std::move(record)));
  if (skipDrawing) driver.SetHeld({stagetest::kDikSpace});
  const size_t base = driver.LogicHashes().size();
  for (int i = 0; i < 260; ++i) {
    driver.Step(1);
    if (GetSTGTaskEnemy() != nullptr && GetSTGTaskEnemy()->GetBoss() != nullptr) ++run.bossFrames;
  }
  run.hashes.assign(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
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
