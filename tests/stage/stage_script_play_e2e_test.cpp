// Stage scripts played by the whole program headless: the built-in stage of a Single play spawns
// its boss and clears once the boss is gone; a stage file spawns enemies from its blocks and from
// files and a boss from a boss file, ends with Clear in the stage clear, and starts again with Retry;
// the debug key H takes a tenth of every enemy's life where debug keys are allowed; the main
// script's BGM plays from the stage's start and goes with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/audio/direct_sound.h"
#include "framework/task/task_ids.h"
#include "front/game_start.h"
#include "stg/enemy/enemy_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/stage/stg_system.h"
#include "tests/audio/memory_sound_files.h"
#include "tests/stage/app_fixtures.h"
#include "tests/support/headless_driver.h"

namespace {

using testsupport::HeadlessDriver;


// Lives 20 frames of its own, then its death sequence runs.
constexpr const char* kShortBoss =
    "#Sorvane\n#ScriptVersion[2]\n#Title[Short boss]\n"
    "script_enemy_main {\n"
    "  let frame = 0;\n"
    "  @Initialize { SetLife(10); }\n"
    "  @MainLoop { frame++; if (frame == 20) { AddLife(-100); } }\n"
    "  @DrawLoop { }\n"
    "}\n";

GameStartRequest Request(const std::string& path, int32_t type) {
  GameStartRequest request;
  request.path = path;
  request.type = type;
  request.title = "Stage";
  request.scriptVersion = 2;
  request.player.playerFile = "builtin";
  request.player.builtInType = 0;
  return request;
}

const HeadlessDriver::TaskState* FindTask(const HeadlessDriver::State& state, int32_t id) {
  for (const HeadlessDriver::TaskState& task : state.tasks)
    if (task.id == id) return &task;
  return nullptr;
}

int CountTasks(const HeadlessDriver::State& state, int32_t id) {
  int n = 0;
  for (const HeadlessDriver::TaskState& task : state.tasks) n += task.id == id ? 1 : 0;
  return n;
}

TEST(StageScriptPlayE2E, TheBuiltInStageSpawnsTheSingleBossAndClearsWhenItIsGone) {
  HeadlessDriver driver(HeadlessDriver::Options{{{"script/boss.txt", kShortBoss}}, nullptr, true, 0});
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(Request("script\\boss.txt", 0)));
  driver.Step(1);
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  ASSERT_NE(enemies, nullptr);
  const CSTGEnemyBase* boss = enemies->GetBoss();
  ASSERT_NE(boss, nullptr) << "spawned by the stage's first MainLoop";
  EXPECT_EQ(boss->x, 224.0f);
  EXPECT_EQ(boss->y, 90.0f);
  int bossFrames = 0, clearFrame = -1;
  for (int frame = 0; frame < 400 && clearFrame < 0; ++frame) {
    driver.Step(1);
    if (GetSTGTaskEnemy() != nullptr && GetSTGTaskEnemy()->GetBoss() != nullptr) ++bossFrames;
    if (FindTask(driver.GetState(), kStageClearTaskId) != nullptr) clearFrame = frame;
  }
  EXPECT_GT(bossFrames, 20);
  ASSERT_GE(clearFrame, 0) << "the stage clear follows the boss";
  // Sixty frames without a boss, the last of them calls Clear and starts the stage clear.
  EXPECT_EQ(clearFrame + 1, bossFrames + 60);
  driver.Step(5);
  const HeadlessDriver::State state = driver.GetState();
  EXPECT_EQ(CountTasks(state, kStageClearTaskId), 1);
  EXPECT_TRUE(driver.Boxes().empty());
}

// Spawns a block enemy and a file enemy at its first frame, the boss of a boss file at its second,
// and ends the stage at its frame 30; graze counts its MainLoops.
constexpr const char* kStageFile =
    "#Sorvane[Stage]\n#Title[Stage]\n#ScriptVersion[2]\n"
    "script_stage_main {\n"
    "  let frame = 0;\n"
    "  @Initialize { CreateEnemyFromScript(\"Fairy\", 50, 60, 0, 0, 0); }\n"
    "  @MainLoop {\n"
    "    frame++;\n"
    "    AddGraze(1);\n"
    "    if (frame == 1) {\n"
    "      CreateEnemyFromScript(\"Fairy\", 100, 120, 0, 0, 7);\n"
    "      CreateEnemyFromFile(\"script\\enemy.txt\", 300, 140, 0, 0, 0);\n"
    "    }\n"
    "    if (frame == 2) { CreateEnemyBossFromFile(\"script\\boss.txt\", 200, 80, 0, 0, 0); }\n"
    "    if (frame == 30) { Clear; }\n"
    "  }\n"
    "}\n"
    "script_enemy Fairy { @Initialize { SetLife(50); } @MainLoop { } @DrawLoop { } }\n";

constexpr const char* kFileEnemy = "script_enemy_main { @Initialize { SetLife(70); } @MainLoop { } @DrawLoop { } }\n";

constexpr const char* kLongBoss =
    "script_enemy_main { @Initialize { SetLife(1000); } @MainLoop { } @DrawLoop { } }\n";

TEST(StageScriptPlayE2E, AStageFileSpawnsFromBlocksAndFilesAndEndsInTheStageClearOnce) {
  HeadlessDriver driver(HeadlessDriver::Options{
      {{"script/stage.txt", kStageFile}, {"script/enemy.txt", kFileEnemy}, {"script/boss.txt", kLongBoss}},
      nullptr,
      true,
      0});
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(Request("script\\stage.txt", 2)));
  driver.Step(2);
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  ASSERT_NE(enemies, nullptr);
  // The enemy asked for in "Initialize" came before the enemy manager: only the two of frame 1.
  std::vector<std::pair<float, double>> seen;
  for (int32_t slot = 0; slot < CSTGTaskEnemy::kSlotCount; ++slot)
    if (const CSTGEnemyBase* e = enemies->EnemyAt(slot); e != nullptr && e != enemies->GetBoss())
      seen.emplace_back(e->x, e->life);
  EXPECT_EQ(seen, (std::vector<std::pair<float, double>>{{100.0f, 50.0}, {300.0f, 70.0}}));
  ASSERT_NE(enemies->GetBoss(), nullptr);
  EXPECT_EQ(enemies->GetBoss()->x, 200.0f);
  EXPECT_EQ(enemies->GetBoss()->life, 1000.0);
  ASSERT_EQ(GetSTGSystem()->GetScriptPathList().GetRecords().size(), 1u);

  // Frame 30 calls Clear: the stage script stops working and the stage clear starts that frame.
  driver.Step(28);
  HeadlessDriver::State state = driver.GetState();
  EXPECT_EQ(CountTasks(state, kStageClearTaskId), 1);
  const HeadlessDriver::TaskState* stage = FindTask(state, kStageScriptTaskId);
  ASSERT_NE(stage, nullptr);
  EXPECT_LE(stage->workCounter, 0) << "the stage script stops at its end";
  driver.Step(20);
  state = driver.GetState();
  EXPECT_EQ(CountTasks(state, kStageClearTaskId), 1);
  ASSERT_TRUE(state.scene.has_value());
  EXPECT_EQ(state.scene->graze, 30) << "no MainLoop after the one that called Clear";
  EXPECT_TRUE(driver.Boxes().empty());
}

// Counts its MainLoops in graze and asks for a retry at its frame 40; the retry starts the stage
// again with a new stage script and the graze at 0.
constexpr const char* kRetryStage =
    "#Sorvane[Stage]\n#Title[Retry]\n#ScriptVersion[2]\n"
    "script_stage_main {\n"
    "  let frame = 0;\n"
    "  @MainLoop { frame++; AddGraze(1); if (frame == 40) { Retry; } }\n"
    "}\n";

TEST(StageScriptPlayE2E, RetryStartsTheStageAgainWithAFreshStageScript) {
  HeadlessDriver driver(HeadlessDriver::Options{{{"script/stage.txt", kRetryStage}}, nullptr, true, 0});
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(Request("script\\stage.txt", 2)));
  driver.Step(39);
  ASSERT_TRUE(driver.GetState().scene.has_value());
  EXPECT_EQ(driver.GetState().scene->graze, 39);
  driver.Step(11);
  const HeadlessDriver::State state = driver.GetState();
  ASSERT_TRUE(state.scene.has_value());
  EXPECT_GT(state.scene->graze, 0);
  EXPECT_LT(state.scene->graze, 15) << "counted again from the retry";
  EXPECT_NE(FindTask(state, kStageScriptTaskId), nullptr);
  EXPECT_TRUE(driver.Boxes().empty());
}

// Saves its frame count as common data in its "Finalize" and asks for a retry at its frame 20.
constexpr const char* kSavingStage =
    "#Sorvane[Stage]\n#Title[Saving]\n#ScriptVersion[2]\n"
    "script_stage_main {\n"
    "  let frame = 0;\n"
    "  @MainLoop { frame++; if (frame == 20) { Retry; } }\n"
    "  @Finalize { SetCommonData(\"frames\", frame); SaveCommonData(); }\n"
    "}\n";

bool Written(const HeadlessDriver& driver, const std::string& file) {
  const std::vector<std::string> files = driver.GetState().files;
  return std::find(files.begin(), files.end(), file) != files.end();
}

// The retry deletes the stage script of the aborted run without its "Finalize": nothing of that run
// is saved. The stage script of the end of the play runs it.
TEST(StageScriptPlayE2E, ARetrySkipsTheStageScriptsFinalizeAndTheEndOfThePlayRunsIt) {
  HeadlessDriver driver(HeadlessDriver::Options{{{"script/stage.txt", kSavingStage}}, nullptr, true, 0});
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(Request("script\\stage.txt", 2)));
  driver.Step(25);
  ASSERT_NE(GetSTGSystem(), nullptr);
  ASSERT_LT(GetSTGSystem()->stageFrameCounter, 10) << "the stage started again";
  EXPECT_FALSE(Written(driver, "script/stage_save.dat"));
  driver.Press(stagetest::kDikR, driver.FramesRun());
  driver.Release(stagetest::kDikR, driver.FramesRun() + 1);
  driver.Step(3);
  ASSERT_EQ(GetSTGSystem(), nullptr);
  EXPECT_TRUE(Written(driver, "script/stage_save.dat"));
  EXPECT_TRUE(driver.Boxes().empty());
}

// The stage file of the debug-key cases: "Initialize" runs the case's statements and "MainLoop"
// calls Clear in its frame `clearFrame` (0: never).
std::string DebugKeyStage(const std::string& initialize, int clearFrame) {
  return "#Sorvane[Stage]\n#Title[Keys]\n#ScriptVersion[2]\n"
         "script_stage_main {\n"
         "  let frame = 0;\n"
         "  @Initialize { " +
         initialize +
         " }\n"
         "  @MainLoop { frame++; if (frame == " +
         std::to_string(clearFrame) +
         ") { Clear; } }\n"
         "}\n";
}

constexpr int32_t kDikH = 0x23;

// Two enemies without scripts (nothing of theirs ends them when their life reaches 0): 1000 of
// 1000, and 5 of 100.
void AddStillEnemies() {
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  ASSERT_NE(enemies, nullptr);
  for (double maximum : {1000.0, 100.0}) {
    auto enemy = std::make_unique<CSTGEnemyBase>();
    enemy->SetLife(maximum);
    if (maximum == 100.0) enemy->life = 5.0;
    ASSERT_EQ(enemies->AddEnemy(std::move(enemy)), 1);
  }
}

std::vector<double> EnemyLives() {
  std::vector<double> lives;
  if (CSTGTaskEnemy* enemies = GetSTGTaskEnemy())
    for (int32_t slot = 0; slot < CSTGTaskEnemy::kSlotCount; ++slot)
      if (const CSTGEnemyBase* e = enemies->EnemyAt(slot)) lives.push_back(e->life);
  std::sort(lives.begin(), lives.end());
  return lives;
}

TEST(StageScriptPlayE2E, TheDebugKeyHTakesATenthOfEveryEnemysLifeWhereDebugKeysAreAllowed) {
  // H is down from the third frame after the start; it comes up (PULL) in the frame of the stage's
  // seventh MainLoop.
  struct Case {
    const char* name;
    std::string initialize;
    int clearFrame;
    bool released, playback;
    std::vector<double> lives;
    bool used;
  };
  const std::vector<double> untouched = {5.0, 1000.0}, lowered = {0.0, 900.0};
  const Case cases[] = {
      {"released", "", 0, true, false, lowered, true},
      {"still held", "", 0, false, false, untouched, false},
      {"debug keys forbidden", "Expert;", 0, true, false, untouched, false},
      {"the stage ends in that frame", "", 7, true, false, untouched, false},
      {"the stage ends the frame after", "", 8, true, false, lowered, true},
      {"played back", "", 0, true, true, untouched, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stage = DebugKeyStage(c.initialize, c.clearFrame);
    std::string replay;
    if (c.playback) {
      HeadlessDriver recorder(stagetest::StageFileOptions(stage));
      ASSERT_TRUE(recorder.StartPlay(Request("script\\stage.txt", 2)));
      recorder.Step(20);
      replay = stagetest::SaveReplayBytes(recorder, "keys.dat");
      ASSERT_FALSE(replay.empty());
    }
    HeadlessDriver::Options options = stagetest::StageFileOptions(stage);
    if (c.playback) stagetest::AddPlaybackFiles(options, replay, "keys.dat", false);
    HeadlessDriver driver(options);
    ASSERT_TRUE(driver.Started());
    GameStartRequest request = Request("script\\stage.txt", 2);
    if (c.playback) request.replayPath = "replay\\keys.dat";
    ASSERT_TRUE(driver.StartPlay(request));
    CSTGSystem* scene = GetSTGSystem();
    ASSERT_EQ(scene->playbackFlag, c.playback ? 1 : 0);
    ASSERT_EQ(scene->recordingFlag, c.playback ? 0 : 1);
    AddStillEnemies();
    const int32_t start = driver.FramesRun();
    driver.Hold(kDikH, start + 3, c.released ? 3 : 100);
    driver.Step(6);
    EXPECT_EQ(EnemyLives(), untouched) << "nothing before the key comes up";
    driver.Step(1);
    EXPECT_EQ(EnemyLives(), c.lives);
    EXPECT_EQ(scene->usedDebugKeyFlag, c.used ? 1 : 0);
    EXPECT_EQ(scene->recordingFlag, c.used || c.playback ? 0 : 1) << "a used debug key ends the recording";
    EXPECT_TRUE(driver.Boxes().empty());
  }
}

// The main script's BGM, a wave under the program directory.
constexpr const char* kBgm = "bgm\\stage.wav";
// A play with loop count -1, as the sound manager keeps it: endless.
constexpr int32_t kEndless = 0x1000000;

// Stops the music at its frame 20 and asks for a retry at its frame 30.
constexpr const char* kMusicStage =
    "#Sorvane[Stage]\n#Title[Music]\n#ScriptVersion[2]\n"
    "script_stage_main {\n"
    "  let frame = 0;\n"
    "  @MainLoop { frame++; if (frame == 20) { StopSE(\"bgm\\stage.wav\"); } if (frame == 30) { Retry; } }\n"
    "}\n";

// Where the sound manager holds a sound in its load order, or -1.
int LoadPosition(const std::string& name) {
  const std::vector<std::string> names = GetDirectSound()->GetSoundNames();
  const auto it = std::find(names.begin(), names.end(), name);
  return it != names.end() ? static_cast<int>(it - names.begin()) : -1;
}

bool BgmLoaded() { return LoadPosition(kBgm) >= 0; }

bool BgmPlaying() {
  SoundDataBase* sound = GetDirectSound()->FindSound(kBgm);
  return sound != nullptr && sound->IsPlaying();
}

TEST(StageScriptPlayE2E, TheMainScriptsBgmPlaysFromEveryStageStartAndGoesWithTheStage) {
  const std::vector<uint8_t> bytes = MakeWave(22050, 1, std::vector<int16_t>(22050, 1000));
  const std::string wave(bytes.begin(), bytes.end());
  HeadlessDriver driver(HeadlessDriver::Options{
      {{"script/stage.txt", kMusicStage}, {"bgm/stage.wav", wave}, {"se/probe.wav", wave}}, nullptr, true, 0});
  ASSERT_TRUE(driver.Started());
  EXPECT_FALSE(BgmLoaded());
  GameStartRequest request = Request("script\\stage.txt", 2);
  request.bgm = kBgm;
  ASSERT_TRUE(driver.StartPlay(request));
  // Loaded and playing, endlessly, from the stage's start.
  ASSERT_TRUE(BgmLoaded());
  EXPECT_TRUE(BgmPlaying());
  EXPECT_EQ(GetDirectSound()->FindSound(kBgm)->GetLoop(), kEndless);
  // A sound of nobody in the stage, loaded after the music: it outlives a retry.
  ASSERT_EQ(GetDirectSound()->Load("se\\probe.wav"), 1);
  EXPECT_LT(LoadPosition(kBgm), LoadPosition("se\\probe.wav"));
  driver.Step(10);
  EXPECT_TRUE(BgmPlaying());
  driver.Step(15);
  EXPECT_FALSE(BgmPlaying()) << "stopped by the script";
  // The retry deletes the stage script with its music, and the next one loads and starts it again.
  driver.Step(10);
  ASSERT_NE(GetSTGSystem(), nullptr);
  EXPECT_LT(GetSTGSystem()->stageFrameCounter, 10) << "the stage started again";
  EXPECT_GT(LoadPosition(kBgm), LoadPosition("se\\probe.wav")) << "loaded anew";
  EXPECT_TRUE(BgmPlaying());
  EXPECT_EQ(GetDirectSound()->FindSound(kBgm)->GetLoop(), kEndless);
  // The end of the play deletes it.
  driver.Press(stagetest::kDikR, driver.FramesRun());
  driver.Release(stagetest::kDikR, driver.FramesRun() + 1);
  driver.Step(3);
  EXPECT_EQ(GetSTGSystem(), nullptr);
  EXPECT_FALSE(BgmLoaded());
  EXPECT_TRUE(driver.Boxes().empty());
}

}  // namespace
