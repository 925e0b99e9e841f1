// A play with the debug window open replays frame for frame: a stage script opens the window and its
// scripts write information rows every frame, logic and drawing alike. The same keys give the same
// state with the window as without one, and the recorded play plays back to the same state in every
// frame with the model alone, with the game's window and its view painted between frames, and with
// drawing skipped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "front/game_start.h"
#include "platform/report/report_view.h"
#include "stg/debug/debug_window.h"
#include "stg/stage/stg_system.h"
#include "tests/debug/debug_window_fixtures.h"
#include "tests/stage/app_fixtures.h"
#include "tests/stage/probe_play.h"
#include "tests/support/headless_driver.h"

namespace {

using testsupport::HeadlessDriver;

constexpr int32_t kFrames = 300;

// The stage writes rows from its logic; its enemy fires at the player and writes rows from its logic
// and its drawing, makes and deletes a texture and fails to load one (Texture page rows, log lines).
constexpr const char* kStageFile =
    "#Sorvane[Stage]\n#Title[Debug]\n#ScriptVersion[2]\n"
    "script_stage_main {\n"
    "  let frame = 0;\n"
    "  @Initialize { CreateDebugWindow(); }\n"
    "  @MainLoop {\n"
    "    frame++;\n"
    "    OutputDebugString(0, \"frame\", frame);\n"
    "    OutputDebugString(1, \"draw\", rand(0, 1));\n"
    "    OutputDebugString(2, \"text\", \"abc\");\n"
    "    if (frame == 1) { CreateEnemyFromScript(\"Fairy\", 224, 100, 0, 0, 0); }\n"
    "    if (frame % 25 == 0) { CreateDebugWindow(); }\n"
    "  }\n"
    "}\n"
    "script_enemy Fairy {\n"
    "  let frame = 0;\n"
    "  @Initialize { SetLife(100000); }\n"
    "  @MainLoop {\n"
    "    frame++;\n"
    "    SetCollisionA(GetX, GetY, 24);\n"
    "    if (frame % 8 == 0) { CreateShot01(GetX, GetY, 2, GetAngleToPlayer + rand(-20, 20), RED01, 0); }\n"
    "    if (frame % 50 == 10) { CreateRenderTarget(\"Probe\", 64, 32); LoadGraphic(\"img\\none.png\"); }\n"
    "    if (frame % 50 == 30) { DeleteGraphic(\"Probe\"); }\n"
    "    OutputDebugString(3, \"life\", GetLife);\n"
    "    SetX(224 + sin(frame * 3) * 80);\n"
    "  }\n"
    "  @DrawLoop { OutputDebugString(4, \"drawn\", rand(0, 1)); }\n"
    "}\n";

std::unique_ptr<StageDebugWindow> NoWindow() { return nullptr; }

enum class Window { kNone, kModel, kGame };

// Installs the scene's window creator for one play and puts the game's back after it.
class WindowCreator {
 public:
  explicit WindowCreator(Window window) {
    if (window == Window::kNone) SetStageDebugWindowCreator(&NoWindow);
    if (window == Window::kModel) SetStageDebugWindowCreator(&debugtest::ModelWindow);
  }
  ~WindowCreator() { SetStageDebugWindowCreator(nullptr); }
  WindowCreator(const WindowCreator&) = delete;
  WindowCreator& operator=(const WindowCreator&) = delete;
};

// The logic hashes of kFrames frames from the play's start.
std::vector<uint64_t> Play(HeadlessDriver& driver) {
  const size_t base = driver.LastHashIndex();
  driver.Step(kFrames);
  return {driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end()};
}

// What the window showed at the end of a play: the stage's frame row and the number of rows.
void ExpectRowsWritten(Window window) {
  CSTGDebugWindow* open = debugtest::SceneDebugWindow();
  if (window == Window::kNone) {
    EXPECT_EQ(GetSTGSystem()->GetDebugWindow(), nullptr);
    return;
  }
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetView() != nullptr, window == Window::kGame);
  const auto& rows = open->GetInfoWindow().GetList().rows;
  ASSERT_EQ(rows.size(), 7u) << "the scene's two rows and the scripts' five";
  EXPECT_EQ(rows[2][0], "frame");
  EXPECT_EQ(rows[2][1], std::to_string(kFrames) + ".000000");
  EXPECT_EQ(rows[4][1], "abc");
  EXPECT_EQ(rows[6][0], "drawn");
}

struct Recording {
  std::vector<uint64_t> hashes;
  std::string replay;
};

Recording Record(Window window) {
  WindowCreator creator(window);
  Recording recording;
  HeadlessDriver driver(stagetest::StageFileOptions(kStageFile));
  EXPECT_TRUE(driver.Started());
  EXPECT_TRUE(driver.StartPlay(stagetest::StageFileRequest("Debug")));
  stagetest::probeplay::ScriptKeys(driver, driver.FramesRun(), kFrames, 2468);
  recording.hashes = Play(driver);
  EXPECT_TRUE(driver.Boxes().empty());
  ExpectRowsWritten(window);
  recording.replay = stagetest::SaveReplayBytes(driver, "debug.dat");
  return recording;
}

TEST(DebugWindowReplayE2E, TheSameKeysGiveTheSameStateWithTheWindowAsWithout) {
  const Recording with = Record(Window::kModel);
  const Recording without = Record(Window::kNone);
  ASSERT_EQ(with.hashes.size(), size_t(kFrames) + 1);
  ASSERT_EQ(without.hashes.size(), with.hashes.size());
  for (size_t i = 0; i < with.hashes.size(); ++i) ASSERT_EQ(without.hashes[i], with.hashes[i]) << "frame " << i;
}

struct Playback {
  const char* name;
  Window window;
  bool fast;  // a frame skip of 3 and the speed key held, else every frame drawn
};

class DebugWindowPlaybackE2E : public ::testing::TestWithParam<Playback> {};

TEST_P(DebugWindowPlaybackE2E, ARecordedPlayWithTheWindowOpenPlaysBackToTheSameStateInEveryFrame) {
  const Playback& p = GetParam();
  const Recording recorded = Record(Window::kModel);
  ASSERT_FALSE(recorded.replay.empty());
  WindowCreator creator(p.window);
  HeadlessDriver::Options options = stagetest::StageFileOptions(kStageFile);
  stagetest::AddPlaybackFiles(options, recorded.replay, "debug.dat", p.fast);
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  GameStartRequest request = stagetest::StageFileRequest("Debug");
  request.replayPath = "replay\\debug.dat";
  ASSERT_TRUE(driver.StartPlay(request));
  ASSERT_EQ(GetSTGSystem()->playbackFlag, 1);
  if (p.fast) driver.SetHeld({stagetest::kDikSpace});
  const std::vector<uint64_t> played = Play(driver);
  ASSERT_EQ(played.size(), recorded.hashes.size());
  for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], recorded.hashes[i]) << "frame " << i;
  EXPECT_TRUE(driver.Boxes().empty());
  ExpectRowsWritten(p.window);
  if (p.window == Window::kGame) EXPECT_GT(debugtest::SceneDebugWindow()->GetView()->GetPaintCount(), 0) << "painted between frames";
}

INSTANTIATE_TEST_SUITE_P(Window, DebugWindowPlaybackE2E,
                         ::testing::Values(Playback{"ModelDrawn", Window::kModel, false},
                                           Playback{"GameWindowDrawn", Window::kGame, false},
                                           Playback{"ModelSkippedAndFast", Window::kModel, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
