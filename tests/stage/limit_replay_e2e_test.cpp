// Plays recorded and then played back near each line a play can meet, around a "Finalize" that runs
// from a destructor: the scripts' counted memory a few MiB above what the play needs and below what
// the Finalize needs, the process's measured memory, script time inside that Finalize, and the
// slow-frame rule. A counted end is met again by the replay at the same step; an end nothing counted
// stops the recording. Either way no saved replay differs from its play.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/app/memory_ledger.h"
#include "front/game_start.h"
#include "platform/work_watchdog.h"
#include "script/run_budget.h"
#include "stg/stage/stg_system.h"
#include "tests/stage/probe_play.h"
#include "tests/support/headless_driver.h"
#include "tests/support/program_directory.h"

namespace {

using testsupport::HeadlessDriver;

constexpr uint64_t kMiB = uint64_t{1} << 20;

// The boss moves at random and keeps a little; its child leaves at its frame 30, and the child's
// "Finalize" (run as the child is destroyed) does what the case puts in it.
std::string BossScript(const std::string& finalize) {
  return "#Sorvane\n#ScriptVersion[2]\n#Title[Limits]\n"
         "script_enemy_main {\n"
         "  let frame = 0;\n"
         "  let kept = [];\n"
         "  @Initialize { SetLife(5000); CreateEnemyFromScript(\"Leaver\", 100, 100, 0, 0, 0); }\n"
         "  @MainLoop {\n"
         "    frame++;\n"
         "    if (frame % 15 == 0) { SetMovePosition02(rand(60, 380), rand(40, 200), 10); }\n"
         "    if (frame <= 20) { kept = kept ~ [frame, rand(0, 1)]; }\n"
         "  }\n"
         "  @DrawLoop { }\n"
         "}\n"
         "script_enemy Leaver {\n"
         "  let frame = 0;\n"
         "  @Initialize { SetLife(10); }\n"
         "  @MainLoop { frame++; if (frame == 30) { VanishEnemy; } }\n"
         "  @DrawLoop { }\n"
         "  @Finalize { " + finalize + " }\n"
         "}\n";
}

// 2^18 elements of 16 bytes, made by doubling: 4 MiB held at the end and 6 MiB at the last step; the
// graze counts the steps done.
constexpr const char* kDoubling = "let a = [1]; loop(18) { a = a ~ a; AddGraze(1); }";
constexpr uint64_t kDoublingNeed = 6 * kMiB + kMiB / 4;
constexpr const char* kForever = "let n = 0; while (true) { n++; }";

enum class Line { kNone, kLedgerAbovePeak, kLedgerUnderFinalize, kMeasuredMemory, kScriptTime, kSlowFrames };

struct LimitCase {
  const char* name;
  Line line;
  const char* finalize;
  bool recorded;    // the play stays recorded (and its replay must match)
  const char* box;  // the first box's text holds this; null: no box
};

constexpr int32_t kFrames = 60;
constexpr int32_t kMeetFrame = 20;  // the measured and timed lines move here, before the Finalize

struct PlayRun {
  std::vector<uint64_t> hashes;
  std::vector<std::pair<std::string, std::string>> boxes;
  bool recorded = false;
  int32_t graze = -1;
  uint64_t peakHeld = 0;  // the most the ledger held at a frame's end
  std::string replay;     // saved when the play stayed recorded and was not itself a playback
};

GameStartRequest Request(const std::string& replay) {
  GameStartRequest request;
  request.path = "script\\boss.txt";
  request.type = 0;
  request.title = "Limits";
  request.scriptVersion = 2;
  request.player.playerFile = "builtin";
  request.player.builtInType = 0;
  if (!replay.empty()) request.replayPath = "replay\\limits.dat";
  return request;
}

// Moves the case's measured or timed line; the returned call puts it back.
std::function<void()> MeetLine(Line line) {
  platform::WorkWatchdog* watchdog = platform::GetWorkWatchdog();
  if (watchdog == nullptr) return [] {};
  const platform::WorkWatchdog::Lines lines = watchdog->GetLines();
  platform::WorkWatchdog::Lines moved = lines;
  switch (line) {
    case Line::kMeasuredMemory: {
      platform::ProcessMemoryLine& memory = watchdog->MemoryLine();
      const uint64_t resident = memory.ResidentLine(), mapped = memory.MappedLine();
      memory.SetLines(1, mapped);
      return [&memory, resident, mapped] { memory.SetLines(resident, mapped); };
    }
    case Line::kScriptTime:
      moved.scriptCpu = 30'000'000;  // far above any entry of this play but the endless one
      break;
    case Line::kSlowFrames:
      moved.slowFrame = moved.slowStretch = 1;
      break;
    default:
      return [] {};
  }
  watchdog->SetLinesForTesting(moved);
  return [watchdog, lines] { watchdog->SetLinesForTesting(lines); };
}

PlayRun Play(const LimitCase& c, uint64_t ledgerLine, const std::string& replay) {
  PlayRun run;
  HeadlessDriver::Options options;
  options.files = {{"script/boss.txt", BossScript(c.finalize)}};
  if (!replay.empty()) options.files.emplace_back("replay/limits.dat", replay);
  HeadlessDriver driver(options);
  EXPECT_TRUE(driver.Started());
  const size_t base = driver.LogicHashes().size();
  if (!driver.StartPlay(Request(replay))) {
    ADD_FAILURE() << "the play did not start";
    return run;
  }
  if (ledgerLine != 0) GetSTGSystem()->GetLedger().SetLine(ledgerLine);
  if (replay.empty()) stagetest::probeplay::ScriptKeys(driver, driver.FramesRun(), kFrames, 4242);
  std::function<void()> putBack = [] {};
  for (int32_t frame = 0; frame < kFrames && GetSTGSystem() != nullptr; ++frame) {
    if (frame == kMeetFrame) putBack = MeetLine(c.line);
    driver.Step(1);
    // The watchdog's samples come every few milliseconds; frames here take less.
    if (c.line == Line::kMeasuredMemory && frame >= kMeetFrame) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (const CSTGSystem* scene = GetSTGSystem()) run.peakHeld = std::max(run.peakHeld, scene->GetLedger().Held());
  }
  putBack();
  run.hashes.assign(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
  run.boxes = driver.Boxes();
  CSTGSystem* scene = GetSTGSystem();
  run.recorded = scene != nullptr && scene->recordingFlag == 1;
  if (scene != nullptr) run.graze = scene->GetScore().graze;
  if (run.recorded && replay.empty()) {
    scene->EndStage(1);
    EXPECT_EQ(scene->SaveReplay("replay\\limits.dat", "tester"), 1);
    run.replay = testsupport::ReadFileBytes(driver.dir().path() / "replay" / "limits.dat");
  }
  return run;
}

class LimitReplayE2E : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitReplayE2E, APlayNearALineReplaysAlikeOrIsNotRecorded) {
  const LimitCase& c = GetParam();
  // What the play holds at most at a frame's end (the Finalize's work is gone by then), under the
  // program's own line.
  const uint64_t peak = Play({"measure", Line::kNone, kDoubling, true, nullptr}, 0, "").peakHeld;
  ASSERT_GT(peak, 0u);
  uint64_t ledgerLine = 0;
  if (c.line == Line::kLedgerAbovePeak) ledgerLine = peak + kDoublingNeed + 4 * kMiB;
  if (c.line == Line::kLedgerUnderFinalize) ledgerLine = peak + 5 * kMiB / 2;

  const PlayRun recorded = Play(c, ledgerLine, "");
  EXPECT_EQ(recorded.recorded, c.recorded);
  if (c.box == nullptr) {
    EXPECT_TRUE(recorded.boxes.empty()) << recorded.boxes.front().second;
  } else {
    ASSERT_FALSE(recorded.boxes.empty());
    EXPECT_NE(recorded.boxes.front().second.find(c.box), std::string::npos) << recorded.boxes.front().second;
  }
  if (c.line == Line::kLedgerAbovePeak) EXPECT_EQ(recorded.graze, 18) << "the Finalize ran whole";
  if (c.line == Line::kLedgerUnderFinalize) EXPECT_LT(recorded.graze, 18) << "the Finalize was refused";
  if (!recorded.recorded) {
    EXPECT_TRUE(recorded.replay.empty());
    return;
  }

  ASSERT_FALSE(recorded.replay.empty());
  const PlayRun played = Play(c, ledgerLine, recorded.replay);
  ASSERT_EQ(played.hashes.size(), recorded.hashes.size());
  for (size_t i = 0; i < played.hashes.size(); ++i) ASSERT_EQ(played.hashes[i], recorded.hashes[i]) << "frame " << i;
  EXPECT_EQ(played.graze, recorded.graze);
  EXPECT_EQ(played.boxes, recorded.boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LimitReplayE2E,
    ::testing::Values(
        LimitCase{"CountedLineAboveThePeak", Line::kLedgerAbovePeak, kDoubling, true, nullptr},
        // A refusal inside the Finalize is counted: the replay meets it at the same step.
        LimitCase{"CountedLineUnderTheFinalize", Line::kLedgerUnderFinalize, kDoubling, true, nullptr},
        LimitCase{"MeasuredMemoryLine", Line::kMeasuredMemory, kDoubling, false, script::kOutOfMemoryMessage},
        // The Finalize that never returns is ended by its CPU time, silently as Finalize errors are.
        LimitCase{"ScriptTimeInsideTheFinalize", Line::kScriptTime, kForever, false, nullptr},
        LimitCase{"SlowFrames", Line::kSlowFrames, kDoubling, false, script::kSlowFramesMessage}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
