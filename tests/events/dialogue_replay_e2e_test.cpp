// A dialogue replays frame for frame: a boss whose dialogue pages through texts by OK and skip and
// branches on Select answers is recorded with scripted keys for 1,200 frames and played back twice,
// once with every frame drawn and once with a frame skip and the speed key held (the recording itself
// runs with the speed key held). Every logic frame's
// state hash (which holds the boss's position, and so the step it follows) and the answers match.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "stg/stage/stg_system.h"
#include "tests/events/dialogue_play.h"
#include "tests/stage/app_fixtures.h"
#include "tests/support/temp_dir.h"

namespace eventstest {
namespace {

constexpr int32_t kFrames = 1200;

constexpr const char* kTalk = R"(
script_event talk {
  let round = 0;
  @MainLoop {
    TextOut("\c[AQUA]first page\nsecond\nthird\nfourth");
    let a = Select("left", "\c[RED]right");
    SetStep(round * 10 + a);
    round++;
    if (round == 8) { End(); }
  }
}
)";

// Taps of OK/shot (Z), holds of skip (Ctrl) and taps of down, from a seeded generator.
void ScriptDialogueKeys(HeadlessDriver& driver, int32_t from, int32_t frames) {
  std::mt19937 random(4242);
  for (int32_t f = from; f < from + frames; f += 9) {
    switch (random() % 4) {
      case 0: driver.Hold(kDikZ, f, 1); break;
      case 1: driver.Hold(kDikCtrl, f, 1 + static_cast<int32_t>(random() % 8)); break;
      case 2: driver.Hold(kDikDown, f, 1); break;
      default: break;
    }
  }
}

struct DialogueRun {
  std::vector<uint64_t> hashes;
  std::vector<int32_t> steps;  // the boss's view of the dialogue's step, per frame
};

// Steps the play, noting what the boss follows.
void Play(HeadlessDriver& driver, DialogueRun& run) {
  const size_t base = driver.LogicHashes().size();
  for (int32_t i = 0; i < kFrames; ++i) {
    driver.Step(1);
    CSTGEventScriptVosk* event = RunningDialogue();
    run.steps.push_back(event != nullptr ? event->step : -1);
  }
  run.hashes.assign(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
}

// The recorded play (the speed key held while it records: what is drawn never changes the play).
struct Recording {
  DialogueRun run;
  std::string replay;
  size_t boxes = 0;
};

Recording Record(const std::string& boss) {
  Recording recording;
  HeadlessDriver driver(stagetest::probeplay::BossStageOptions(boss.c_str()));
  StartBossPlay(driver);
  ScriptDialogueKeys(driver, driver.FramesRun(), kFrames);
  driver.SetHeld({stagetest::kDikSpace});
  Play(driver, recording.run);
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr || scene->EndStage(1) != 1 || scene->SaveReplay("replay\\dialogue.dat", "tester") != 1)
    return recording;
  recording.replay = testsupport::ReadFileBytes(driver.dir().path() / "replay" / "dialogue.dat");
  recording.boxes = driver.Boxes().size();
  return recording;
}

struct Playback {
  const char* name;
  bool fast;  // frame skip 3 and the speed key held, else every frame drawn
};

class DialogueReplayE2E : public ::testing::TestWithParam<Playback> {};

TEST_P(DialogueReplayE2E, PlaybackTurnsTheSamePagesAndTakesTheSameAnswers) {
  const bool fast = GetParam().fast;
  const std::string boss = BossScript("talk", kTalk);
  const Recording recorded = Record(boss);
  ASSERT_FALSE(recorded.replay.empty());
  EXPECT_EQ(recorded.boxes, 0u);
  // The keys mattered: several rounds were answered, both answers were given.
  int32_t maxStep = 0;
  bool sawFirst = false, sawSecond = false;
  for (int32_t s : recorded.run.steps) {
    maxStep = std::max(maxStep, s);
    sawFirst = sawFirst || s % 10 == 1;
    sawSecond = sawSecond || s % 10 == 2;
  }
  EXPECT_GE(maxStep, 20);
  EXPECT_TRUE(sawFirst && sawSecond);

  HeadlessDriver::Options options = stagetest::probeplay::BossStageOptions(boss.c_str());
  options.files.emplace_back("replay/dialogue.dat", recorded.replay);
  if (fast) options.files.emplace_back("config.dat", stagetest::ConfigDat({{"Device", stagetest::DeviceRecord(3)}}));
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  GameStartRequest request = stagetest::probeplay::StageRequest();
  request.scriptVersion = 2;
  request.replayPath = "replay\\dialogue.dat";
  ASSERT_TRUE(driver.StartPlay(request));
  ASSERT_EQ(GetSTGSystem()->playbackFlag, 1);
  CSTGEnemySpawnRecord record;
  record.scriptPath = driver.app().GetCurrentDirectory() + "script\\boss.txt";
  GetSTGTaskEnemy()->AddBoss(std::make_unique<CSTGEnemyScriptVosk>(std::move(record)));
  if (fast) driver.SetHeld({stagetest::kDikSpace});
  DialogueRun played;
  Play(driver, played);
  ASSERT_EQ(played.hashes.size(), recorded.run.hashes.size());
  for (size_t i = 0; i < played.hashes.size(); ++i)
    ASSERT_EQ(played.hashes[i], recorded.run.hashes[i]) << "logic frame " << i;
  EXPECT_EQ(played.steps, recorded.run.steps);
}

INSTANTIATE_TEST_SUITE_P(Playback, DialogueReplayE2E,
                         ::testing::Values(Playback{"EveryFrameDrawn", false}, Playback{"SkippedAndFast", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eventstest
