// A first-generation plural boss played by the whole program headless: its two steps hand over, its
// shot scripts fly, its "@DrawLoop" draws random numbers, and a playback of its replay (drawn or
// fast-forwarded) gives the recorded logic state every frame.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/game_start.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/firstgen_enemy.h"
#include "stg/stage/stg_system.h"
#include "tests/stage/app_fixtures.h"
#include "tests/stage/probe_play.h"
#include "tests/support/headless_driver.h"
#include "tests/support/program_directory.h"

namespace {

using testsupport::HeadlessDriver;

constexpr const char* kFirstStep =
    "script_enemy_main {\n"
    "  real frame; real v;\n"
    "  @Initialize { SetLife(60); SetTimer(2); SetScore(20000); }\n"
    "  @MainLoop {\n"
    "    SetCollisionA(GetX, GetY, 24);\n"
    "    if (frame % 20 == 0) {\n"
    "      SetMovePosition02(rand(60, 380), rand(40, 200), 15);\n"
    "      CreateShot01(GetX, GetY, 2, rand(0, 360), RED01, 10);\n"
    "      CreateShotFromScript(Bit, GetX, GetY, 1.5, GetAngleToPlayer, 5, frame);\n"
    "    }\n"
    "    frame++;\n"
    "  }\n"
    "  @DrawLoop { v = rand(0, 1); }\n"
    "}\n"
    "script_shot Bit {\n"
    "  real w;\n"
    "  @Initialize { SetDefault(BLUE01); }\n"
    "  @MainLoop { SetCollisionBDefault(); SetAngle(GetAngle() + rand(0 - 1, 1)); if (GetY() > 520) { End; } }\n"
    "  @DrawLoop { DrawGraphicDefault(); w = rand(0, 1); }\n"
    "}\n";

constexpr const char* kSecondStep =
    "script_enemy_main {\n"
    "  real v;\n"
    "  @Initialize { SetLife(30); SetTimer(1); }\n"
    "  @MainLoop { CreateShot02(GetX, GetY, 0, rand(0, 360), 0.05, 3, GREEN01, 0); }\n"
    "  @DrawLoop { v = rand(0, 1); }\n"
    "}\n";

struct PlayRun {
  std::vector<uint64_t> hashes;
  int firstFrames = 0, secondFrames = 0;
  size_t boxes = 0;
  std::string replay;
};

HeadlessDriver::Options Options(const std::string& replay) {
  HeadlessDriver::Options options = stagetest::probeplay::BossStageOptions(kFirstStep);
  options.files.emplace_back("script/boss2.txt", kSecondStep);
  if (!replay.empty()) options.files.emplace_back("replay/fg_replay00.dat", replay);
  return options;
}

// Starts the probe stage (recording, or playing the replay back), sets the two plural steps and
// spawns the first-generation boss as the play would, then steps the frames.
PlayRun Play(const std::string& replay, bool skipDrawing, int frames) {
  PlayRun run;
  HeadlessDriver driver(Options(replay));
  EXPECT_TRUE(driver.Started());
  GameStartRequest request = stagetest::probeplay::StageRequest();
  if (!replay.empty()) request.replayPath = "replay\\fg_replay00.dat";
  EXPECT_TRUE(driver.StartPlay(request));
  CSTGSystem* scene = GetSTGSystem();
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  EXPECT_NE(scene, nullptr);
  EXPECT_NE(enemies, nullptr);
  if (scene == nullptr || enemies == nullptr) return run;
  const std::string dir = driver.app().GetCurrentDirectory();
  scene->GetScriptPathList().Add(0, 60, dir + "script\\boss.txt");
  scene->GetScriptPathList().Add(0, 30, dir + "script\\boss2.txt");
  scene->GetScriptPathList().SetCurrentStep(0);
  enemies->AddBoss(std::make_unique<CSTGEnemyScript>(dir + "script\\boss.txt", std::nullopt, 0, 0, 224.0f, 90.0f,
                                                     0.0f, 0.0f, 0.0));
  const size_t base = driver.LogicHashes().size();
  if (skipDrawing) driver.SetHeld({stagetest::kDikSpace});
  for (int i = 0; i < frames; ++i) {
    driver.Step(1);
    const CSTGTaskEnemy* now = GetSTGTaskEnemy();
    const CSTGEnemyBase* boss = now != nullptr ? now->GetBoss() : nullptr;
    if (boss != nullptr && boss->maxLife == 60) ++run.firstFrames;
    if (boss != nullptr && boss->maxLife == 30) ++run.secondFrames;
  }
  run.hashes.assign(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
  run.boxes = driver.Boxes().size();
  if (replay.empty() && GetSTGSystem() != nullptr) {
    GetSTGSystem()->EndStage(1);
    EXPECT_EQ(GetSTGSystem()->SaveReplay("replay\\fg_replay00.dat", "tester"), 1);
    run.replay = testsupport::ReadFileBytes(driver.dir().path() / "replay" / "fg_replay00.dat");
  }
  return run;
}

TEST(FirstGenPlayE2E, APluralBossPlaysAndPlaysBackFrameForFrame) {
  constexpr int kFrames = 330;
  const PlayRun recorded = Play("", false, kFrames);
  ASSERT_FALSE(recorded.hashes.empty());
  EXPECT_EQ(recorded.boxes, 0u);
  // The first step's two-second card and its 120-frame death, then the second step's card.
  EXPECT_EQ(recorded.firstFrames, 120 + 1 + 120);
  EXPECT_GT(recorded.secondFrames, 50);
  EXPECT_NE(recorded.hashes.front(), recorded.hashes.back());
  ASSERT_FALSE(recorded.replay.empty());
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "fast-forwarded" : "drawn");
    const PlayRun played = Play(recorded.replay, skip, kFrames);
    ASSERT_EQ(played.hashes.size(), recorded.hashes.size());
    for (size_t i = 0; i < played.hashes.size(); ++i) ASSERT_EQ(played.hashes[i], recorded.hashes[i]) << "frame " << i;
    EXPECT_EQ(played.secondFrames, recorded.secondFrames);
  }
}

// A Single play of a first-generation script (version 1, the default): the built-in stage spawns it
// as the boss at the field's centre and 90, and it plays until its card runs out.
TEST(FirstGenPlayE2E, ASingleFirstGenerationScriptPlaysAsTheBoss) {
  constexpr const char* kSingle =
      "#Sorvane\n#Title[First generation]\n"
      "script_enemy_main {\n"
      "  real frame;\n"
      "  @Initialize { SetLife(50); SetTimer(1); }\n"
      "  @MainLoop { if (frame % 10 == 0) { CreateShot01(GetX, GetY, 2, frame * 7, RED01, 5); } frame++; }\n"
      "}\n";
  HeadlessDriver driver(HeadlessDriver::Options{{{"script/single.txt", kSingle}}, nullptr, true, 0});
  ASSERT_TRUE(driver.Started());
  GameStartRequest request;
  request.path = "script\\single.txt";
  request.type = 0;
  request.title = "First generation";
  request.player.playerFile = "builtin";
  request.player.builtInType = 0;
  ASSERT_EQ(request.scriptVersion, 1);
  ASSERT_TRUE(driver.StartPlay(request));
  driver.Step(1);
  const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  ASSERT_NE(enemies, nullptr);
  const auto* boss = dynamic_cast<const CSTGEnemyScript*>(enemies->GetBoss());
  ASSERT_NE(boss, nullptr) << "spawned by the stage's first MainLoop";
  EXPECT_EQ(boss->x, 224.0f);
  EXPECT_EQ(boss->y, 90.0f);
  EXPECT_EQ(boss->life, 50);
  int bossFrames = 0;
  for (int frame = 0; frame < 240; ++frame) {
    driver.Step(1);
    if (GetSTGTaskEnemy() != nullptr && GetSTGTaskEnemy()->GetBoss() != nullptr) ++bossFrames;
  }
  // Its one-second card, its death frame and the frame after it: the last boss goes at once.
  EXPECT_EQ(bossFrames, 60 + 2);
  EXPECT_TRUE(driver.Boxes().empty());
}

}  // namespace
