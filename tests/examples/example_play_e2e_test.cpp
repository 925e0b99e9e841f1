// Every example script played by the whole program headless, as the script list would start it (the
// request made from its catalogue record), with the built-in player SERAN A and with the example
// player script: it runs for 1,800 logic frames (a stage until its clear) without an error box and
// without losing the last life, and its replay plays back to the same logic state in every frame:
// the play with SERAN A with every frame drawn, the play with the example player with a frame skip
// and the speed key held. The recordings run with the speed key held (one frame drawn in 21), so
// only the drawn playbacks pay for drawing every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/task/task_ids.h"
#include "front/catalogue/script_header.h"
#include "front/game_start.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/stage/stg_system.h"
#include "tests/examples/dodging_pilot.h"
#include "tests/examples/example_files.h"
#include "tests/stage/app_fixtures.h"
#include "tests/support/headless_driver.h"

namespace exampletest {
namespace {

using testsupport::HeadlessDriver;

constexpr int32_t kFrames = 1800;
constexpr int32_t kStageFrameLimit = 6000;

struct ExampleCase {
  const char* name;
  const char* path;  // under the program directory
  bool untilClear;   // a stage plays to its clear
};

struct PlayerCase {
  const char* name;
  CPlayerSelectInfo player;
  bool fastPlayback;  // its replay plays back with a frame skip and the speed key, else drawn
};

const ExampleCase kExamples[] = {
    {"SingleBoss", "script\\examples\\single_boss\\lantern_warden.txt", false},
    {"Plural", "script\\examples\\plural\\warden_trio.txt", false},
    {"Stage", "script\\examples\\stage\\lantern_road.txt", true},
    {"FirstGeneration", "script\\examples\\first_generation\\paper_lantern.txt", false},
    {"BestScore", "script\\examples\\best_score\\glass_wind.txt", false},
};

const PlayerCase kPlayers[] = {
    {"SeranA", {"SERAN", "", "", "", "", "SeranA", 0}, false},
    {"Kite", {"player\\examples\\kite\\kite.txt", "", "", "", "", "Kite", -1}, true},
};

// The request the detail panel makes from the script's catalogue record.
GameStartRequest RequestFor(const ExampleCase& example, const CPlayerSelectInfo& player) {
  const std::optional<CScriptInfo> info = ParseScriptHeader(ExampleText(example.path), example.path, "", 0);
  EXPECT_TRUE(info.has_value()) << example.path;
  if (!info) return {};
  GameStartRequest request = GameStartRequestFor(*info);
  request.player = player;
  request.playerSelectRan = true;
  return request;
}

HeadlessDriver::Options Options() {
  HeadlessDriver::Options options;
  options.files = ExampleFiles();
  return options;
}

struct Recording {
  std::vector<uint64_t> hashes;
  std::string replay;
  int32_t frames = 0, clearFrame = -1, bossFrames = 0, bombs = 0;
  bool gameOver = false;
  size_t boxes = 0;
};

bool TaskExists(int32_t id) {
  CTTaskManager* tasks = GetGameTaskManager();
  return tasks != nullptr && tasks->GetTask(id) != nullptr;
}

Recording Record(const ExampleCase& example, const PlayerCase& player) {
  Recording run;
  HeadlessDriver driver(Options());
  EXPECT_TRUE(driver.Started());
  driver.Step(3);
  if (!driver.StartPlay(RequestFor(example, player.player))) {
    ADD_FAILURE() << "the play did not start";
    return run;
  }
  const size_t base = driver.LastHashIndex();
  DodgingPilot pilot;
  // Both spell cards of a player script: a bomb moving fast, then one moving slowly.
  if (player.player.builtInType == -1) {
    pilot.PlanBomb(300, false);
    pilot.PlanBomb(900, true);
  }
  const int32_t limit = example.untilClear ? kStageFrameLimit : kFrames;
  for (int32_t f = 0; f < limit && !driver.Ended(); ++f) {
    // The speed key draws one frame in 21: the drawn playback below draws every frame.
    pilot.Steer(driver, {kDikSpace});
    driver.Step(1);
    ++run.frames;
    if (TaskExists(kContinueTaskId)) {
      run.gameOver = true;
      break;
    }
    if (GetSTGTaskEnemy() != nullptr && GetSTGTaskEnemy()->GetBoss() != nullptr) ++run.bossFrames;
    if (TaskExists(kStageClearTaskId)) {
      run.clearFrame = f;
      break;
    }
  }
  driver.SetHeld({});
  run.bombs = pilot.Bombs();
  run.boxes = driver.Boxes().size();
  for (const auto& [caption, text] : driver.Boxes()) ADD_FAILURE() << caption << ": " << text;
  run.hashes.assign(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr) return run;
  // The stage clear has ended the stage's record already; any other play ends it here.
  if (run.clearFrame < 0 && scene->EndStage(1) != 1) return run;
  if (scene->SaveReplay("replay\\example_replay00.dat", "tester") != 1) return run;
  run.replay = testsupport::ReadFileBytes(driver.dir().path() / "replay" / "example_replay00.dat");
  return run;
}

std::vector<uint64_t> PlayBack(const ExampleCase& example, const PlayerCase& player, const std::string& replay,
                               bool fast, size_t frames) {
  HeadlessDriver::Options options = Options();
  stagetest::AddPlaybackFiles(options, replay, "example_replay00.dat", fast);
  HeadlessDriver driver(options);
  EXPECT_TRUE(driver.Started());
  GameStartRequest request = RequestFor(example, player.player);
  request.replayPath = "replay\\example_replay00.dat";
  if (!driver.StartPlay(request)) {
    ADD_FAILURE() << "the playback did not start";
    return {};
  }
  EXPECT_EQ(GetSTGSystem()->playbackFlag, 1);
  const size_t base = driver.LastHashIndex();
  // Keys during a playback change nothing; the speed key only skips drawing.
  if (fast) driver.SetHeld({kDikSpace, kDikLeft});
  for (size_t guard = 0; driver.LogicHashes().size() - base < frames && guard < frames * 2 && !driver.Ended(); ++guard)
    driver.Step(1);
  for (const auto& [caption, text] : driver.Boxes()) ADD_FAILURE() << caption << ": " << text;
  return {driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end()};
}

struct PlayCase {
  ExampleCase example;
  PlayerCase player;
};

void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.example.path << " with " << c.player.name; }

class ExamplePlayE2E : public ::testing::TestWithParam<PlayCase> {};

TEST_P(ExamplePlayE2E, PlaysWithoutAnErrorAndItsReplayPlaysBackFrameForFrame) {
  const ExampleCase& example = GetParam().example;
  const PlayerCase& player = GetParam().player;
  const Recording recorded = Record(example, player);
  ASSERT_EQ(recorded.boxes, 0u);
  ASSERT_FALSE(recorded.gameOver) << "the player lost the last life after " << recorded.frames << " frames";
  if (example.untilClear) {
    EXPECT_GE(recorded.clearFrame, 0) << "the stage reached its clear within " << kStageFrameLimit << " frames";
  } else {
    EXPECT_EQ(recorded.frames, kFrames);
    EXPECT_EQ(recorded.clearFrame, -1) << "the boss lasts the whole play";
  }
  EXPECT_GT(recorded.bossFrames, 300);
  if (player.player.builtInType == -1) EXPECT_GE(recorded.bombs, 2) << "both spell cards were used";
  std::printf("%s with %s: %d frames, boss %d, clear at %d, %d bombs\n", example.name, player.name, recorded.frames,
              recorded.bossFrames, recorded.clearFrame, recorded.bombs);
  ASSERT_FALSE(recorded.replay.empty());
  ASSERT_GE(recorded.hashes.size(), static_cast<size_t>(recorded.frames));
  const std::vector<uint64_t> played =
      PlayBack(example, player, recorded.replay, player.fastPlayback, recorded.hashes.size());
  ASSERT_EQ(played.size(), recorded.hashes.size());
  for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], recorded.hashes[i]) << "logic frame " << i;
}

std::vector<PlayCase> AllPlays() {
  std::vector<PlayCase> plays;
  for (const ExampleCase& example : kExamples)
    for (const PlayerCase& player : kPlayers) plays.push_back({example, player});
  return plays;
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplePlayE2E, ::testing::ValuesIn(AllPlays()), [](const auto& info) {
  return std::string(info.param.example.name) + "_" + info.param.player.name;
});

}  // namespace
}  // namespace exampletest
