// A recorded play with shot scripts, played back by the whole program headless: a stage file spawns
// a boss whose shot scripts draw random numbers in their top level, "Initialize", "MainLoop" and
// "DrawLoop", nested and laser-mode ones, against the built-in player moved by recorded keys. The
// replay gives the same logic state in every frame, with every frame drawn and with the skip key held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/mersenne_twister.h"
#include "front/game_start.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/shot/shot_script_vosk.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "tests/scriptobj/random_shot_boss.h"
#include "tests/stage/app_fixtures.h"
#include "tests/support/headless_driver.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::HeadlessDriver;

constexpr int32_t kDikLeft = 0xCB, kDikRight = 0xCD, kDikUp = 0xC8, kDikDown = 0xD0, kDikZ = 0x2C,
                  kDikSpace = 0x39;

constexpr const char* kStageFile =
    "#Sorvane[Stage]\n#Title[Sparks]\n#ScriptVersion[2]\n"
    "script_stage_main {\n"
    "  let frame = 0;\n"
    "  @MainLoop { frame++; if (frame == 2) { CreateEnemyBossFromFile(\"script\\boss.txt\", 224, 100, 0, 0, 0); } }\n"
    "}\n";

HeadlessDriver::Options Options(std::vector<std::pair<std::string, std::string>> files = {}) {
  HeadlessDriver::Options options;
  options.files = std::move(files);
  options.files.emplace_back("script/stage.txt", kStageFile);
  options.files.emplace_back("script/boss.txt", scriptobjtest::kRandomShotBoss);
  return options;
}

GameStartRequest Request() { return stagetest::StageFileRequest("Sparks"); }

struct PlayRun {
  std::vector<uint64_t> hashes;
  int32_t mostScriptShots = 0;
  // Frames whose drawing drew from the visual generator: the shot scripts' "DrawLoop" ran.
  int32_t drawnFrames = 0;
};

PlayRun Play(HeadlessDriver& driver, int32_t frames) {
  PlayRun run;
  const size_t base = driver.LastHashIndex();
  const CMersenneTwister& visual = driver.app().GetVisualRandGenerator();
  auto lastVisual = std::make_pair(visual.GetIndex(), visual.GetState());
  for (int32_t f = 0; f < frames && !driver.Ended(); ++f) {
    driver.Step(1);
    auto nowVisual = std::make_pair(visual.GetIndex(), visual.GetState());
    run.drawnFrames += nowVisual != lastVisual;
    lastVisual = std::move(nowVisual);
    CSTGTaskShot* shots = GetShotManager();
    if (shots == nullptr) continue;
    int32_t scripted = 0;
    shots->ForEachShot([&](const CSTGShotBase& s) { scripted += dynamic_cast<const CSTGShotScriptVosk*>(&s) != nullptr; });
    run.mostScriptShots = std::max(run.mostScriptShots, scripted);
  }
  run.hashes.assign(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
  return run;
}

TEST(ShotScriptReplayE2E, ARecordedPlayWithShotScriptsPlaysBackFrameByFrameDrawnOrSkipped) {
  constexpr int32_t kFrames = 220;
  std::string replay;
  PlayRun recorded;
  {
    HeadlessDriver driver(Options());
    ASSERT_TRUE(driver.Started());
    ASSERT_TRUE(driver.StartPlay(Request()));
    const int32_t from = driver.FramesRun();
    driver.Hold(kDikZ, from, kFrames);
    std::mt19937 random(29);
    const int32_t keys[] = {kDikLeft, kDikRight, kDikUp, kDikDown};
    // The length is drawn before the key, in its own statement: the order of a call's arguments is
    // the compiler's choice, and the play must press the same keys whichever compiler built it.
    for (int32_t f = from; f < from + kFrames; f += 5) {
      const int32_t length = 1 + static_cast<int32_t>(random() % 8);
      driver.Hold(keys[random() % 4], f, length);
    }
    recorded = Play(driver, kFrames);
    CSTGSystem* scene = GetSTGSystem();
    ASSERT_EQ(scene->EndStage(1), 1);
    ASSERT_EQ(scene->SaveReplay("replay\\stage_replay00.dat", "tester"), 1);
    replay = testsupport::ReadFileBytes(driver.dir().path() / "replay" / "stage_replay00.dat");
    EXPECT_TRUE(driver.Boxes().empty()) << (driver.Boxes().empty() ? "" : driver.Boxes()[0].second);
  }
  ASSERT_FALSE(replay.empty());
  // Sparks, leaves and snakes were alive together, and the play went somewhere.
  EXPECT_GT(recorded.mostScriptShots, 10);
  ASSERT_EQ(recorded.hashes.size(), static_cast<size_t>(kFrames) + 1);
  EXPECT_NE(recorded.hashes.front(), recorded.hashes.back());
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipping" : "every frame drawn");
    HeadlessDriver driver(Options({{"replay/stage_replay00.dat", replay}}));
    ASSERT_TRUE(driver.Started());
    GameStartRequest request = Request();
    request.replayPath = "replay\\stage_replay00.dat";
    ASSERT_TRUE(driver.StartPlay(request));
    ASSERT_EQ(GetSTGSystem()->playbackFlag, 1);
    if (skip) driver.SetHeld({kDikSpace});
    const PlayRun played = Play(driver, kFrames);
    ASSERT_EQ(played.hashes.size(), recorded.hashes.size());
    for (size_t i = 0; i < played.hashes.size(); ++i) ASSERT_EQ(played.hashes[i], recorded.hashes[i]) << "frame " << i;
    EXPECT_TRUE(driver.Boxes().empty());
    // The shot scripts drew on most frames, or on few of them while skipping.
    if (skip) {
      EXPECT_LT(played.drawnFrames, kFrames / 2) << played.drawnFrames;
    } else {
      EXPECT_GT(played.drawnFrames, kFrames * 3 / 4) << played.drawnFrames;
    }
  }
}

}  // namespace
