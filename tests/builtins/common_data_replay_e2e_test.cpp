// Common data carried in a replay, through the whole program headless: a boss loads its save file,
// keeps a copy for the replay and fires as many bullets as a saved value says; the replay's playback
// sees the recorded value although the save file changed, and plays frame for frame the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/file/record_file.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "tests/builtins/common_data_bytes.h"
#include "tests/stage/probe_play.h"
#include "tests/support/headless_driver.h"
#include "tests/support/program_directory.h"

namespace {

using testsupport::HeadlessDriver;

constexpr const char* kBoss =
    "script_enemy_main {\n"
    "  let n = 0; let frame = 0;\n"
    "  @Initialize {\n"
    "    SetLife(5000);\n"
    "    if (IsReplay) { LoadCommonDataFromReplayFile(); } else { LoadCommonData(); SaveCommonDataInReplayFile(); }\n"
    "    n = GetCommonDataDefault(\"n\", 1);\n"
    "    SetCommonData(\"later\", 1);\n"
    "  }\n"
    "  @MainLoop {\n"
    "    if (frame % 10 == 0) { loop(n) { CreateShot01(GetX, GetY, 2, rand(0, 360), RED01, 0); } }\n"
    "    frame++;\n"
    "  }\n"
    "}\n";

// The save file of the stage script "script\stage.txt" holding n.
std::string SaveFile(double n) {
  char bits[64];
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&n);
  std::snprintf(bits, sizeof bits, "%02X %02X %02X %02X %02X %02X %02X %02X", b[0], b[1], b[2], b[3], b[4], b[5],
                b[6], b[7]);
  const builtintest::Bytes block = builtintest::Block(1, "01 00 00 00 6E 00 00 00 00 " + std::string(bits));
  return std::string(block.begin(), block.end());
}

struct PlayRun {
  std::vector<uint64_t> hashes;
  size_t boxes = 0;
  int32_t shots = 0;  // on the field after the frames
  std::string replay;
  std::string saveFile;
};

PlayRun Play(double savedN, const std::string& replay, int frames) {
  PlayRun run;
  HeadlessDriver::Options options = stagetest::probeplay::BossStageOptions(kBoss);
  options.files.emplace_back("script/stage_save.dat", SaveFile(savedN));
  if (!replay.empty()) options.files.emplace_back("replay/cd_replay00.dat", replay);
  HeadlessDriver driver(options);
  EXPECT_TRUE(driver.Started());
  GameStartRequest request = stagetest::probeplay::StageRequest();
  if (!replay.empty()) request.replayPath = "replay\\cd_replay00.dat";
  EXPECT_TRUE(driver.StartPlay(request));
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  EXPECT_NE(enemies, nullptr);
  if (enemies == nullptr) return run;
  CSTGEnemySpawnRecord record;
  record.scriptPath = driver.app().GetCurrentDirectory() + "script\\boss.txt";
  record.x = 224.0f;
  record.y = 100.0f;
  enemies->AddBoss(std::make_unique<CSTGEnemyScriptVosk>(std::move(record)));
  const size_t base = driver.LogicHashes().size();
  driver.Step(frames);
  run.hashes.assign(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
  run.boxes = driver.Boxes().size();
  run.shots = GetShotManager() != nullptr ? static_cast<int32_t>(driver.GetState().shotIds.size()) : -1;
  run.saveFile = testsupport::ReadFileBytes(driver.dir().path() / "script" / "stage_save.dat");
  if (replay.empty() && GetSTGSystem() != nullptr) {
    GetSTGSystem()->EndStage(1);
    EXPECT_EQ(GetSTGSystem()->SaveReplay("replay\\cd_replay00.dat", "tester"), 1);
    run.replay = testsupport::ReadFileBytes(driver.dir().path() / "replay" / "cd_replay00.dat");
  }
  return run;
}

TEST(CommonDataReplayE2E, PlaybackSeesTheRecordedValuesAndPlaysTheSame) {
  constexpr int kFrames = 45;  // bullets fired at frames 0, 10, 20, 30 and 40, none gone yet
  const PlayRun recorded = Play(3, "", kFrames);
  ASSERT_FALSE(recorded.hashes.empty());
  EXPECT_EQ(recorded.boxes, 0u);
  EXPECT_EQ(recorded.shots, 5 * 3);
  ASSERT_FALSE(recorded.replay.empty());
  // The replay's record is the block of the moment the copy was taken: "later" is not in it.
  testsupport::TempDir scratch;
  scratch.Write("r.dat", recorded.replay);
  CRecordFile file;
  ASSERT_EQ(file.ReadFromFile(scratch.internal() + "r.dat"), 1);
  const std::vector<uint8_t> copy = file.GetRecord("CommonData");
  EXPECT_EQ(std::string(copy.begin(), copy.end()), SaveFile(3));

  // The save file now says 7; playback uses the recorded 3 and writes nothing.
  const PlayRun played = Play(7, recorded.replay, kFrames);
  EXPECT_EQ(played.boxes, 0u);
  EXPECT_EQ(played.shots, 5 * 3);
  EXPECT_EQ(played.saveFile, SaveFile(7));
  ASSERT_EQ(played.hashes.size(), recorded.hashes.size());
  for (size_t i = 0; i < played.hashes.size(); ++i) ASSERT_EQ(played.hashes[i], recorded.hashes[i]) << "frame " << i;
}

}  // namespace
