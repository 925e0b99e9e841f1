// A play with a boss firing shot scripts, run by the whole program headless: shot scripts that draw
// random numbers in their top level, "Initialize", "MainLoop" and "DrawLoop", nested shot scripts and
// laser-mode ones give the same logic state every frame, also when most frames are not drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "stg/enemy/enemy_script_table.h"
#include "stg/shot/shot_script_vosk.h"
#include "stg/shot/task_shot.h"
#include "tests/enemy/script_enemy_world.h"
#include "tests/stage/probe_play.h"

namespace {

constexpr const char* kBossScript =
    "script_enemy_main {\n"
    "  let frame = 0;\n"
    "  @Initialize { SetLife(100); SetTimer(3); SetScore(50000); }\n"
    "  @MainLoop {\n"
    "    if (frame % 20 == 0) {\n"
    "      CreateShotFromScript(\"Spark\", GetX(), GetY(), 2, rand(0, 360), 10, frame);\n"
    "      CreateShotFromScript(\"Snake\", GetX(), GetY(), 3, rand(60, 120), 0, 0);\n"
    "    }\n"
    "    frame++;\n"
    "  }\n"
    "}\n"
    "script_shot Spark {\n"
    "  let turn = rand(-3, 3);\n"
    "  @Initialize { SetDefault(RED01); SetAngle(GetAngle() + rand(-10, 10)); }\n"
    "  @MainLoop {\n"
    "    SetAngle(GetAngle() + turn); SetCollisionBDefault();\n"
    "    if (GetArgument() % 40 == 0 && !OnDelay()) { CreateShotFromScript(\"Leaf\", GetX(), GetY(), 1, rand(0, 360), 0, 0); End(); }\n"
    "    if (GetX() < 0 || GetX() > 480) { End(); }\n"
    "  }\n"
    "  @DrawLoop { SetAlpha(rand(100, 255)); DrawGraphicDefault(); }\n"
    "}\n"
    "script_shot Leaf {\n"
    "  let life = 0;\n"
    "  @MainLoop { life++; if (life > 40) { End(); } }\n"
    "  @DrawLoop { rand(0, 1); DrawGraphicDefault(); }\n"
    "}\n"
    "script_shot Snake {\n"
    "  let n = 0;\n"
    "  SetLaser(12, 16, BLUE01);\n"
    "  @MainLoop { n++; SetAngle(GetAngle() + 4 * sin(n * 8)); SetCollisionLaser(); if (n > 90) { End(); } }\n"
    "  @DrawLoop { DrawLaser(); }\n"
    "}\n";

struct PlayRun {
  std::vector<uint64_t> hashes;
  int bossFrames = 0;
  size_t boxes = 0;
  int32_t mostShots = 0;
};

PlayRun Play(bool skipDrawing) {
  stg::SetEnemyScriptTableForTesting(&enemytest::TestEnemyTable());
  testsupport::HeadlessDriver driver(stagetest::probeplay::BossStageOptions(kBossScript));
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
