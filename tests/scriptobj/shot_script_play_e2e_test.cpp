// A play with a boss firing shot scripts, run by the whole program headless: shot scripts that draw
// random numbers in their top level, "Initialize", "MainLoop" and "DrawLoop", nested shot scripts and
// laser-mode ones give the same logic state every frame, also when most frames are not drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "stg/enemy/enemy_table/enemy_script_table.h"
#include "stg/shot/shot_script_vosk.h"
#include "stg/shot/task_shot.h"
#include "tests/enemy/script_enemy_world.h"
#include "tests/scriptobj/random_shot_boss.h"
#include "tests/stage/probe_play.h"

namespace {

struct PlayRun {
  std::vector<uint64_t> hashes;
  int bossFrames = 0;
  size_t boxes = 0;
  int32_t mostShots = 0;
};

PlayRun Play(bool skipDrawing) {
  stg::SetEnemyScriptTableForTesting(&enemytest::TestEnemyTable());
  testsupport::HeadlessDriver driver(stagetest::probeplay::BossStageOptions(scriptobjtest::kRandomShotBoss));
  PlayRun run;
  EXPECT_TRUE(driver.Started());
  EXPECT_TRUE(driver.StartPlay(stagetest::probeplay::StageRequest()));
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  EXPECT_NE(enemies, nullptr);
  if (enemies != nullptr) {
    CSTGEnemySpawnRecord record;
    record.scriptPath = driver.app().GetCurrentDirectory() + "script\\boss.txt";
    record.x = 224.0f;
    record.y = 100.0f;
    enemies->AddBoss(std::make_unique<CSTGEnemyScriptVosk>(std::move(record)));
    if (skipDrawing) driver.SetHeld({stagetest::kDikSpace});
    const size_t base = driver.LogicHashes().size();
    for (int i = 0; i < 240; ++i) {
      driver.Step(1);
      if (GetSTGTaskEnemy() != nullptr && GetSTGTaskEnemy()->GetBoss() != nullptr) ++run.bossFrames;
      if (CSTGTaskShot* shots = GetShotManager()) run.mostShots = std::max(run.mostShots, shots->GetShotCount());
    }
    run.hashes.assign(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
  }
  run.boxes = driver.Boxes().size();
  stg::SetEnemyScriptTableForTesting(nullptr);
  return run;
}

TEST(ShotScriptPlayE2E, ShotScriptsPlayTheSameEveryTimeWhateverIsDrawn) {
  const PlayRun first = Play(false);
  const PlayRun second = Play(false);
  const PlayRun undrawn = Play(true);
  ASSERT_FALSE(first.hashes.empty());
  EXPECT_EQ(first.boxes, 0u);
  EXPECT_GT(first.bossFrames, 150);
  // Sparks, leaves and snakes were alive together.
  EXPECT_GT(first.mostShots, 10);
  EXPECT_EQ(second.hashes, first.hashes);
  EXPECT_EQ(undrawn.hashes, first.hashes);
  EXPECT_NE(first.hashes.front(), first.hashes.back());
}

}  // namespace
