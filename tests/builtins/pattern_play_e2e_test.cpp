// A stage file whose script fires its own bullets and spawns, from a block of the file, an enemy that
// fires timed programs (with keyframes and a child), moving, timed and curving lasers. The stage
// draws from the recorded generator (`rand`) in "Initialize", "MainLoop" and "BackGround" and from
// its own (`prand`) in "Initialize" and "MainLoop"; the enemy draws `rand` in "Initialize",
// "MainLoop" and "DrawLoop" and `prand` in "Initialize" and "MainLoop". The whole program plays it
// with a built-in player on scripted keys. The same keys and seed give the same logic state in
// every frame; the recorded play saved as a replay plays back to the same state in every frame,
// with every frame drawn and with a frame skip and the speed key held.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "stg/shot/obj_laser.h"
#include "stg/shot/sinuatable_laser.h"
#include "stg/shot/task_shot.h"
#include "stg/shot/timed_bullets.h"
#include "stg/shot/timed_lasers.h"
#include "stg/stage/stg_system.h"
#include "tests/stage/app_fixtures.h"
#include "tests/stage/probe_play.h"
#include "tests/support/headless_driver.h"

namespace {

using testsupport::HeadlessDriver;
using stagetest::kDikSpace;
using stagetest::probeplay::kDikDown;
using stagetest::probeplay::kDikLeft;
using stagetest::probeplay::kDikRight;
using stagetest::probeplay::kDikUp;
using stagetest::probeplay::kDikX;
using stagetest::probeplay::kDikZ;

constexpr int32_t kDikShift = 0x2A;
constexpr int32_t kFrames = 600;

constexpr const char* kPatternStage =
    "#Sorvane[Stage]\n#Title[Patterns]\n#ScriptVersion[2]\n"
    "script_stage_main {\n"
    "  let frame = 0;\n"
    "  let offset = 0;\n"
    "  @Initialize { offset = rand(-20, 20) + prand(-20, 20); }\n"
    "  @MainLoop {\n"
    "    frame++;\n"
    "    if (frame == 1) { CreateEnemyFromScript(\"Pattern\", 224, 120 + offset, 0, 0, 0); }\n"
    "    if (frame % 20 == 0) { CreateShot01(32 + rand(0, 384), 20, prand(1, 3), 90, ORANGE01, 0); }\n"
    "  }\n"
    "  @BackGround { let r = rand(0, 1); }\n"
    "}\n"
    "script_enemy Pattern {\n"
    "  let frame = 0;\n"
    "  let drift = 0;\n"
    "  @Initialize {\n"
    "    SetLife(100000);\n"
    "    drift = rand(-1, 1) + prand(-1, 1);\n"
    "  }\n"
    "  @MainLoop {\n"
    "    SetCollisionA(GetX, GetY, 24);\n"
    "    SetCollisionB(GetX, GetY, 16);\n"
    "    if (frame % 30 == 0) {\n"
    "      let a = rand(0, 360);\n"
    "      CreateShotA(1, GetX, GetY, 10);\n"
    "      SetShotDataA(1, 0, 2, a, 0, 0, 2, RED01);\n"
    "      SetShotDataA(1, 30, NULL, NULL, prand(-2, 2), 0.05, 4, BLUE01);\n"
    "      SetShotDataA(1, 60, NULL, GetAngleToPlayer, 0, 0, 4, GREEN01);\n"
    "      CreateShotA(2, 0, 0, 0);\n"
    "      SetShotDataA(2, 0, 3, a + 90, 0, 0, 3, YELLOW01);\n"
    "      AddShot(20, 1, 2, 0);\n"
    "      FireShot(1);\n"
    "    }\n"
    "    if (frame % 45 == 0) {\n"
    "      CreateLaser01(GetX, GetY, 4, GetAngleToPlayer + rand(-10, 10), 120, 12, WHITE01, 0);\n"
    "    }\n"
    "    if (frame % 90 == 10) {\n"
    "      CreateLaserA(3, GetX, GetY, 300, 16, PURPLE01, 20);\n"
    "      SetLaserDataA(3, 0, rand(60, 120), prand(-1, 1), 0, 0, 0);\n"
    "      SetShotKillTime(3, 120);\n"
    "      FireShot(3);\n"
    "    }\n"
    "    if (frame % 60 == 5) {\n"
    "      CreateLaserC(4, GetX, GetY, 10, 32, AQUA01, 0);\n"
    "      SetLaserDataC(4, 0, 3, prand(0, 360), 2, 0, 3);\n"
    "      FireShot(4);\n"
    "    }\n"
    "    SetX(224 + sin(frame * 2) * 60 + drift);\n"
    "    frame++;\n"
    "  }\n"
    "  @DrawLoop { let r = rand(0, 1); }\n"
    "}\n";

// The shot key held throughout, one bomb, and a seeded walk of the arrows and the slow key.
void ScriptKeys(HeadlessDriver& driver, int32_t from, uint32_t seed) {
  driver.Hold(kDikZ, from, kFrames);
  driver.Hold(kDikX, from + 400, 1);
  std::mt19937 random(seed);
  const int32_t keys[] = {kDikLeft, kDikRight, kDikUp, kDikDown, kDikShift};
  // The length is drawn before the key, in its own statement: the order of a call's arguments is the
  // compiler's choice, and the play must press the same keys whichever compiler built it.
  for (int32_t f = from; f < from + kFrames; f += 5) {
    const int32_t length = 1 + int32_t(random() % 8);
    driver.Hold(keys[random() % 5], f, length);
  }
}

// What a play of the stage showed: the logic hash of every frame, the most of each pattern alive at
// once, and the frames that drew (the drawing routines' `rand` moved the visual generator).
struct PatternRun {
  std::vector<uint64_t> hashes;
  int timedBullets = 0, movingLasers = 0, timedLasers = 0, curvingLasers = 0, stageShots = 0;
  int drawnFrames = 0;
  size_t boxes = 0;
};

void CountPatterns(PatternRun& run) {
  int timed = 0, moving = 0, timedLasers = 0, curving = 0, stage = 0;
  GetShotManager()->ForEachShot([&](const CSTGShotBase& s) {
    if (dynamic_cast<const CSTGShot401*>(&s) != nullptr) ++timed;
    if (dynamic_cast<const CSTGLaser211*>(&s) != nullptr) ++moving;
    if (dynamic_cast<const CSTGLaser201*>(&s) != nullptr) ++timedLasers;
    if (dynamic_cast<const CSTGLaser203*>(&s) != nullptr) ++curving;
    if (s.owner == CSTGShotBase::kNoOwner) ++stage;
  });
  run.timedBullets = std::max(run.timedBullets, timed);
  run.movingLasers = std::max(run.movingLasers, moving);
  run.timedLasers = std::max(run.timedLasers, timedLasers);
  run.curvingLasers = std::max(run.curvingLasers, curving);
  run.stageShots = std::max(run.stageShots, stage);
}

// Steps the play kFrames frames, counting the patterns and the frames that drew.
void Play(HeadlessDriver& driver, PatternRun& run) {
  // A play that did not start has no hash of its first frame to count from.
  ASSERT_FALSE(driver.LogicHashes().empty()) << "the play started";
  const size_t base = driver.LastHashIndex();
  const CMersenneTwister& visual = driver.app().GetVisualRandGenerator();
  for (int32_t f = 0; f < kFrames; ++f) {
    const std::array<uint32_t, CMersenneTwister::kStateSize> state = visual.GetState();
    const int32_t index = visual.GetIndex();
    driver.Step(1);
    if (visual.GetIndex() != index || visual.GetState() != state) ++run.drawnFrames;
    if (GetShotManager() != nullptr) CountPatterns(run);
  }
  run.hashes.assign(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
  run.boxes = driver.Boxes().size();
}

// Records a play of kFrames frames; with `replay`, the stage is ended and saved and the file's bytes
// returned there.
PatternRun Record(uint32_t seed, std::string* replay = nullptr) {
  PatternRun run;
  HeadlessDriver driver(stagetest::StageFileOptions(kPatternStage));
  EXPECT_TRUE(driver.Started());
  driver.Step(3);
  EXPECT_TRUE(driver.StartPlay(stagetest::StageFileRequest("Patterns")));
  ScriptKeys(driver, driver.FramesRun(), seed);
  Play(driver, run);
  if (replay != nullptr) *replay = stagetest::SaveReplayBytes(driver, "patterns.dat");
  return run;
}

TEST(PatternPlayE2E, TheSameKeysAndSeedGiveTheSameStateInEveryFrame) {
  const PatternRun first = Record(2026);
  const PatternRun second = Record(2026);
  EXPECT_EQ(first.boxes, 0u) << "no compile or run-time error";
  // Every pattern was on the field, and every frame drew.
  EXPECT_GE(first.timedBullets, 8);
  EXPECT_GT(first.movingLasers, 0);
  EXPECT_GT(first.timedLasers, 0);
  EXPECT_GT(first.curvingLasers, 0);
  EXPECT_GT(first.stageShots, 0);
  EXPECT_EQ(first.drawnFrames, kFrames);
  ASSERT_EQ(first.hashes.size(), second.hashes.size());
  ASSERT_EQ(first.hashes.size(), size_t(kFrames) + 1);
  for (size_t i = 0; i < first.hashes.size(); ++i) ASSERT_EQ(first.hashes[i], second.hashes[i]) << "frame " << i;
  std::printf("patterns: final state hash %016llx\n", static_cast<unsigned long long>(first.hashes.back()));
  // Other keys give another play.
  const PatternRun other = Record(7);
  EXPECT_NE(other.hashes, first.hashes);
}

struct Playback {
  const char* name;
  bool fast;  // a frame skip of 3 and the speed key held, else every frame drawn
};

class PatternPlaybackE2E : public ::testing::TestWithParam<Playback> {};

TEST_P(PatternPlaybackE2E, ARecordedPlayPlaysBackToTheSameStateInEveryFrame) {
  const bool fast = GetParam().fast;
  std::string replay;
  const PatternRun recorded = Record(4242, &replay);
  ASSERT_FALSE(replay.empty());
  ASSERT_EQ(recorded.boxes, 0u);
  HeadlessDriver::Options options = stagetest::StageFileOptions(kPatternStage);
  stagetest::AddPlaybackFiles(options, replay, "patterns.dat", fast);
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  GameStartRequest request = stagetest::StageFileRequest("Patterns");
  request.replayPath = "replay\\patterns.dat";
  ASSERT_TRUE(driver.StartPlay(request));
  ASSERT_EQ(GetSTGSystem()->playbackFlag, 1);
  // Live keys during the playback change nothing.
  driver.Hold(kDikLeft, driver.FramesRun() + 50, 100);
  if (fast) driver.SetHeld({kDikSpace});
  PatternRun played;
  Play(driver, played);
  ASSERT_EQ(played.hashes.size(), recorded.hashes.size());
  for (size_t i = 0; i < played.hashes.size(); ++i)
    ASSERT_EQ(played.hashes[i], recorded.hashes[i]) << "frame " << i;
  EXPECT_TRUE(driver.Boxes().empty());
  if (fast) {
    EXPECT_GT(played.drawnFrames, 0);
    EXPECT_LT(played.drawnFrames, kFrames / 2) << "most frames skipped their drawing";
  } else {
    EXPECT_EQ(played.drawnFrames, kFrames);
  }
}

INSTANTIATE_TEST_SUITE_P(Drawing, PatternPlaybackE2E,
                         ::testing::Values(Playback{"EveryFrameDrawn", false}, Playback{"SkippedAndFast", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
