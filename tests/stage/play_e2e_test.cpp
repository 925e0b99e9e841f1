// End-to-end plays through the headless driver: start-up, a stage started as the detail panel
// starts it, BACKSPACE retries, a fatal error returns to the list, and a recorded play played back
// from its replay file with equal logic states frame by frame, also fast-forwarded with SPACE.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/input/direct_input.h"
#include "front/game_start.h"
#include "front/game_task_manager.h"
#include "stg/player/player_base.h"
#include "stg/stage/stg_system.h"
#include "tests/stage/app_fixtures.h"
#include "tests/stage/probe_play.h"
#include "tests/stage/probe_tasks.h"

namespace {

using testsupport::HeadlessDriver;
using Task = HeadlessDriver::TaskState;
using namespace stagetest::probeplay;

TEST(StartUpE2E, LeavesTheSystemTaskAndTheTitle) {
  Probes probes;
  HeadlessDriver driver(StageOptions(&probes));
  ASSERT_TRUE(driver.Started());
  driver.Step(3);
  EXPECT_EQ(driver.GetState().tasks, (std::vector<Task>{{0, 3, 7, 1, 1, 0}, {4, 3, 3, 1, 1, 0}}));
  EXPECT_EQ(driver.GetState().frame, 3);
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST(PlayE2E, AStageStartLeavesTheStageTasksInTheirListOrder) {
  Probes probes;
  HeadlessDriver driver(StageOptions(&probes));
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  EXPECT_EQ(TaskIds(driver), (std::vector<int32_t>{0, 1001, 1009, 1002, 1007, 1008, 1010, 1013, 1011, 1006, 0x10000}));
  ASSERT_NE(GetSTGSystem(), nullptr);
  EXPECT_NE(GetSTGSystem()->GetPlayer(), nullptr);
  EXPECT_EQ(GetSTGSystem()->recordingFlag, 1);
  EXPECT_EQ(GetSTGSystem()->fieldViewportFlag, 1);
  driver.Step(10);
  EXPECT_TRUE(driver.Boxes().empty());
  EXPECT_EQ(probes.players, 1);
  const HeadlessDriver::State state = driver.GetState();
  ASSERT_TRUE(state.scene.has_value());
  EXPECT_EQ(state.scene->stageFrameCounter, 10);
  EXPECT_EQ(state.scene->recordingFlag, 1);
  ASSERT_TRUE(state.player.has_value());
  EXPECT_NEAR(state.player->x, 224.0f, 2.5f);  // no key held: only the probe's own jitter
  // The score board and the frame-rate corner reached the picture.
  const std::vector<uint32_t> picture = driver.ReadPicture();
  ASSERT_EQ(picture.size(), 640u * 480u);
  size_t lit = 0;
  for (uint32_t p : picture) lit += (p & 0xFFFFFF) != 0 ? 1 : 0;
  EXPECT_GT(lit, 100u);
}

TEST(PlayE2E, BackspaceRetriesTheStage) {
  Probes probes;
  HeadlessDriver driver(StageOptions(&probes));
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  GetSTGSystem()->AddScore(500);
  const int32_t now = driver.FramesRun();
  driver.Hold(kDikBackspace, now + 3, 1);
  driver.Step(6);
  EXPECT_EQ(probes.players, 2);  // the player was made anew
  EXPECT_EQ(GetSTGSystem()->GetScore().score, 0);
  EXPECT_EQ(GetSTGSystem()->stageFrameCounter, 1);  // the retried stage worked once since
}

TEST(PlayE2E, AFatalErrorReturnsToTheScriptList) {
  Probes probes;
  HeadlessDriver driver(StageOptions(&probes));
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  driver.Step(2);
  GetSTGSystem()->RaiseError("broken", "ScriptError");
  driver.Step(2);
  EXPECT_EQ(TaskIds(driver), (std::vector<int32_t>{0}));
  EXPECT_EQ(GetSTGSystem(), nullptr);
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].second, "broken");
}

struct PlaybackCase {
  const char* name;
  bool spaceHeld;
};

class ReplayE2E : public ::testing::TestWithParam<PlaybackCase> {};

TEST_P(ReplayE2E, PlaybackReproducesEveryLogicFrameOfTheRecordedPlay) {
  constexpr int32_t kFrames = 150;
  std::vector<uint64_t> recorded;
  std::string replay;
  {
    Probes probes;
    HeadlessDriver driver(StageOptions(&probes));
    ASSERT_TRUE(driver.Started());
    driver.Step(7);  // time passes in the menus first
    ASSERT_TRUE(driver.StartPlay(StageRequest()));
    const size_t base = driver.LastHashIndex();  // the frame the play started in
    ScriptKeys(driver, driver.FramesRun(), kFrames, 12345);
    driver.Step(kFrames);
    recorded.assign(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
    CSTGSystem* scene = GetSTGSystem();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->EndStage(1), 1);
    ASSERT_EQ(scene->SaveReplay("replay\\stage_replay00.dat", "tester"), 1);
    const std::vector<std::string> files = driver.GetState().files;
    EXPECT_NE(std::find(files.begin(), files.end(), "replay/stage_replay00.dat"), files.end());
    replay = testsupport::ReadFileBytes(driver.dir().path() / "replay" / "stage_replay00.dat");
    ASSERT_FALSE(replay.empty());
  }
  Probes probes;
  HeadlessDriver::Options options = StageOptions(&probes);
  options.files.emplace_back("replay/stage_replay00.dat", replay);
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  GameStartRequest request = StageRequest();
  request.replayPath = "replay\\stage_replay00.dat";
  ASSERT_TRUE(driver.StartPlay(request));
  ASSERT_NE(GetSTGSystem(), nullptr);
  EXPECT_EQ(GetSTGSystem()->playbackFlag, 1);
  const size_t base = driver.LastHashIndex();
  if (GetParam().spaceHeld) driver.SetHeld({stagetest::kDikSpace});
  driver.Step(kFrames);
  const std::vector<uint64_t> played(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base),
                                     driver.LogicHashes().end());
  ASSERT_EQ(played.size(), recorded.size());
  for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], recorded[i]) << "logic frame " << i;
  // The play did move: the keys reached the player.
  EXPECT_NE(recorded[1], recorded.back());
  EXPECT_TRUE(driver.Boxes().empty());
}

// The same keys under three pacings: every frame drawn, the "Device" frame skip 3, and SPACE held
// (one frame drawn in 21). Drawing draws from the visual generator, so the logic is the same.
TEST(GeneratorE2E, TheLogicStreamDoesNotDependOnWhichFramesWereDrawn) {
  enum Pacing { kEveryFrame, kFrameSkip3, kSpaceHeld };
  std::vector<std::vector<uint64_t>> runs;
  std::vector<double> drawn;
  for (Pacing pacing : {kEveryFrame, kFrameSkip3, kSpaceHeld}) {
    Probes probes;
    HeadlessDriver::Options options = StageOptions(&probes);
    if (pacing == kFrameSkip3)
      options.files.emplace_back("config.dat", stagetest::ConfigDat({{"Device", stagetest::DeviceRecord(3)}}));
    HeadlessDriver driver(options);
    ASSERT_TRUE(driver.Started());
    ASSERT_TRUE(driver.StartPlay(StageRequest()));
    const size_t base = driver.LastHashIndex();
    ScriptKeys(driver, driver.FramesRun(), 90, 777);
    if (pacing == kSpaceHeld) driver.SetHeld({stagetest::kDikSpace});
    driver.Step(90);
    runs.emplace_back(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
    drawn.push_back(static_cast<ProbePlayer*>(GetSTGSystem()->GetPlayer())->drawn);
  }
  EXPECT_EQ(runs[1], runs[0]);
  EXPECT_EQ(runs[2], runs[0]);
  // Fewer frames were drawn, and what they drew still varied.
  EXPECT_GT(drawn[0], drawn[1]);
  EXPECT_GT(drawn[1], drawn[2]);
  EXPECT_GT(drawn[2], 0.0);
}

INSTANTIATE_TEST_SUITE_P(Playback, ReplayE2E,
                         ::testing::Values(PlaybackCase{"Normal", false}, PlaybackCase{"SpaceHeld", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
