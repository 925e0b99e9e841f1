// Whole plays of the program with a player script: a player file in "player\" and one inside an
// archive, started as the player select hands them to the game start, against a stage whose enemy
// aims bullets at the player. The player moves, shoots, registers its body, bombs with its spell
// card (damage circles and spell-side objects), is hit, continues and retries; a recorded play plays
// back with the same logic state in every frame, with every frame drawn and with frames skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/file/pack_writer.h"
#include "front/game_task_manager.h"
#include "stg/bomb/spell_script.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/hit/task_hit.h"
#include "stg/player/player_script.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "tests/support/headless_driver.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::HeadlessDriver;

constexpr int32_t kDikLeft = 0xCB, kDikRight = 0xCD, kDikUp = 0xC8, kDikDown = 0xD0, kDikZ = 0x2C, kDikX = 0x2D,
                  kDikSpace = 0x39;

// Moves and shoots by its keys, registers a body circle, draws with a visual random number, and
// bombs with the spell card "Star": a damage circle around the player that wears bullets down, a
// spell-side bullet every 10 frames, the cut-in, and its end after 90 frames.
constexpr const char* kPlayerFile =
    "#Sorvane[Player]\n#ScriptVersion[2]\n#Menu[Test]\n"
    "script_player_main {\n"
    "  let frame = 0;\n"
    "  @Initialize {\n"
    "    SetSpeed(4, 2); SetInitialBombCount(2); SetRebirthFrame(10);\n"
    "    LoadPlayerShotData(GetCurrentScriptDirectory() ~ \"shot.txt\");\n"
    "  }\n"
    "  @MainLoop {\n"
    "    SetIntersectionCircle(GetPlayerX(), GetPlayerY(), 2);\n"
    "    if (GetKeyState(VK_SHOT) == KEY_HOLD && frame % 4 == 0) {\n"
    "      CreatePlayerShot01(GetPlayerX(), GetPlayerY() - 10, 10, 270, 2, 1, 1);\n"
    "    }\n"
    "    frame++;\n"
    "  }\n"
    "  @Missed { }\n"
    "  @SpellCard { UseSpellCard(\"Star\", frame); CutIn(0, \"Star Sign\", \"\"); }\n"
    "  @DrawLoop { let r = rand(0, 1); }\n"
    "  @Finalize { }\n"
    "}\n"
    "script_spell Star {\n"
    "  let f = 0;\n"
    "  @Initialize { SetPlayerInvincibility(120); }\n"
    "  @MainLoop {\n"
    "    SetIntersectionCircle(GetPlayerX(), GetPlayerY(), 60, 1, true);\n"
    "    if (f % 10 == 0) { Obj_Create(OBJ_SHOT); }\n"
    "    if (f == 90) { End(); }\n"
    "    f++;\n"
    "  }\n"
    "}\n";

// Stands at (224, 100) and aims a bullet at the player every 12 frames.
struct AimingEnemy : CSTGEnemyBase {
  AimingEnemy() {
    x = 224.0f;
    y = 100.0f;
    SetLife(100000);
  }
  void Work() override {
    if (CSTGTaskHit* hit = GetSTGTaskHit())
      hit->AddBodyCircle(x, y, 16.0f, 1, GetId(), GetSTGTaskEnemy()->RefOf(this));
    const CSTGPlayerBase* player = GetSTGSystem()->GetPlayer();
    if (frame % 12 == 0 && player != nullptr) {
      const float angle = std::atan2(player->y - y, player->x - x) * 57.295776f;
      GetShotManager()->AddShot(new CSTGShot301(x, y, 5.0f, angle, -65535, 0, 5), 1, GetId());
    }
    ++frame;
  }
  int32_t frame = 0;
};

struct AimingStage : CTaskWorkSpace {
  void Work() override {
    if (started) return;
    started = true;
    GetSTGTaskEnemy()->AddEnemy(std::make_unique<AimingEnemy>());
  }
  bool started = false;
};

std::string PackOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<PackWriterEntry> files;
  for (const auto& [name, text] : entries) files.push_back({name, std::vector<uint8_t>(text.begin(), text.end()), false});
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(BuildPackArchive(files, &image, &error)) << error;
  return std::string(image.begin(), image.end());
}

HeadlessDriver::Options PlayOptions(std::vector<std::pair<std::string, std::string>> files = {}) {
  HeadlessDriver::Options options;
  options.files = std::move(files);
  options.files.emplace_back("script/stage.txt", "#Sorvane[Stage]\n#Title[Aim]\n#BackGround[Default]\n");
  options.files.emplace_back("player/p.txt", kPlayerFile);
  options.files.emplace_back("player/shot.txt", "#PlayerShotData\nShotData { id = 1 rect = (0, 0, 8, 16) }\n");
  options.files.emplace_back("player/pack.dat", PackOf({{"q.txt", kPlayerFile}}));
  options.beforeStart = [](CTALVERNApp& app) {
    app.GetTaskCreators().stageScript = [](const std::string&) { return stg::StageScriptTask{new AimingStage, false}; };
  };
  return options;
}

// The request the player select makes: a file of the "player" folder, or an archive's entry.
GameStartRequest PlayRequest(bool fromArchive) {
  GameStartRequest request;
  request.path = "script\\stage.txt";
  request.type = 2;
  request.title = "Aim";
  request.player.builtInType = -1;
  request.player.replayName = "Test";
  if (fromArchive) {
    request.player.playerFile = "q.txt";
    request.player.packFile = "player\\pack.dat";
  } else {
    request.player.playerFile = "player\\p.txt";
  }
  return request;
}

// The shot key held, a bomb at frame 160 (after the first hit's respawn), and a seeded walk of the
// arrows from frame 200.
void ScriptKeys(HeadlessDriver& driver, int32_t from, int32_t frames, uint32_t seed) {
  driver.Hold(kDikZ, from, frames);
  driver.Hold(kDikX, from + 160, 1);
  std::mt19937 random(seed);
  const int32_t keys[] = {kDikLeft, kDikRight, kDikUp, kDikDown};
  // The length is drawn before the key, in its own statement: the order of a call's arguments is the
  // compiler's choice, and the plays must press the same keys whichever compiler built them.
  for (int32_t f = from + 200; f < from + frames; f += 5) {
    const int32_t length = 1 + static_cast<int32_t>(random() % 8);
    driver.Hold(keys[random() % 4], f, length);
  }
}

CSTGPlayerScriptVosk* ScriptPlayer() { return dynamic_cast<CSTGPlayerScriptVosk*>(GetSTGSystem()->GetPlayer()); }

struct PlayRun {
  std::vector<uint64_t> hashes;
  int32_t playerShots = 0, spellShots = 0, bombs = 0, misses = 0, spellFrames = 0;
  float minX = 1e9f, maxX = -1e9f;
  double enemyLife = 0.0;
};

PlayRun Play(HeadlessDriver& driver, int32_t frames) {
  PlayRun run;
  const size_t base = driver.LastHashIndex();
  for (int32_t f = 0; f < frames && !driver.Ended(); ++f) {
    driver.Step(1);
    CSTGSystem* scene = GetSTGSystem();
    if (scene == nullptr || scene->GetPlayer() == nullptr) continue;
    run.minX = std::min(run.minX, scene->GetPlayer()->x);
    run.maxX = std::max(run.maxX, scene->GetPlayer()->x);
    GetShotManager()->ForEachShot([&](const CSTGShotBase& s) {
      run.playerShots += s.side == 0 ? 1 : 0;
      run.spellShots += s.side == 2 ? 1 : 0;
    });
    run.spellFrames += dynamic_cast<CSTGSpellScriptVosk*>(GetSTGTaskEffect()->FindById(CSTGTaskEffect::kBombId)) != nullptr;
  }
  run.hashes.assign(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
  if (CSTGSystem* scene = GetSTGSystem()) {
    run.bombs = scene->bombCount;
    run.misses = scene->missCount;
  }
  for (int32_t slot = 0; slot < 256; ++slot)
    if (const CSTGEnemyBase* e = GetSTGTaskEnemy()->EnemyAt(slot)) run.enemyLife = e->life;
  return run;
}

class PlayerScriptPlayE2E : public ::testing::TestWithParam<bool> {};

// Started as the select hands it over, the player script is the stage's player and plays: it moves,
// shoots, bombs with its spell (which runs, makes spell-side shots and ends), and is hit.
TEST_P(PlayerScriptPlayE2E, ThePlayerScriptIsTheStagesPlayerAndPlays) {
  HeadlessDriver driver(PlayOptions());
  ASSERT_TRUE(driver.Started());
  driver.Step(3);
  ASSERT_TRUE(driver.StartPlay(PlayRequest(GetParam())));
  CSTGPlayerScriptVosk* player = ScriptPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->HasErrorFlag());
  const std::string dir = driver.dir().internal();
  if (GetParam()) {
    EXPECT_EQ(player->GetPath(), dir + "player\\q.txt");
    EXPECT_EQ(player->GetCachePath(), ScriptCacheKey(dir + "player\\pack.dat", "q.txt"));
  } else {
    EXPECT_EQ(player->GetPath(), dir + "player\\p.txt");
  }
  EXPECT_FLOAT_EQ(player->bombs, 2.0f);
  ScriptKeys(driver, driver.FramesRun(), 400, 17);
  const PlayRun run = Play(driver, 400);
  EXPECT_TRUE(driver.Boxes().empty()) << (driver.Boxes().empty() ? "" : driver.Boxes()[0].second);
  EXPECT_GT(run.playerShots, 0);
  EXPECT_GT(run.spellShots, 0);
  EXPECT_GT(run.maxX - run.minX, 8.0f);
  EXPECT_EQ(run.bombs, 1);
  EXPECT_GE(run.spellFrames, 90);
  EXPECT_LE(run.spellFrames, 93);
  EXPECT_LT(run.enemyLife, 100000.0);
  EXPECT_GE(run.misses, 1);
}

INSTANTIATE_TEST_SUITE_P(PlayerFolderAndArchive, PlayerScriptPlayE2E, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FromArchive" : "FromFolder"; });

// A retry tears the stage down and builds the player again: its file is read and compiled again.
TEST(PlayerScriptE2E, ARetryMakesThePlayerAgainFromItsFile) {
  HeadlessDriver driver(PlayOptions());
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(PlayRequest(false)));
  CSTGPlayerScriptVosk* first = ScriptPlayer();
  ASSERT_NE(first, nullptr);
  const auto engine = GetSTGSystem()->GetScriptCache().Find(first->GetCachePath(), "Star");
  ASSERT_TRUE(engine);
  driver.Step(30);
  GetSTGSystem()->retryRequest = 1;
  driver.Step(2);
  CSTGPlayerScriptVosk* second = ScriptPlayer();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->HasErrorFlag());
  const auto again = GetSTGSystem()->GetScriptCache().Find(second->GetCachePath(), "Star");
  ASSERT_TRUE(again);
  EXPECT_NE(again->engine, engine->engine);  // compiled again
  driver.Step(30);
  EXPECT_TRUE(driver.Boxes().empty());
}

// Game over opens the continue menu; taking the continue restores the lives and the play goes on.
TEST(PlayerScriptE2E, AfterGameOverTheContinueRestoresThePlayer) {
  HeadlessDriver driver(PlayOptions());
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(PlayRequest(false)));
  CSTGPlayerScriptVosk* player = ScriptPlayer();
  ASSERT_NE(player, nullptr);
  player->lives = 1;
  player->bombs = 0.0f;
  int32_t frame = 0;
  while (frame < 600 && player->state != CSTGPlayerBase::kGameOver) {
    driver.Step(1);
    ++frame;
  }
  ASSERT_EQ(player->state, CSTGPlayerBase::kGameOver);
  // The continue menu arrives after the game-over pause.
  while (frame < 800 && driver.app().GetTaskManager()->GetTask(1015) == nullptr) {
    driver.Step(1);
    ++frame;
  }
  ASSERT_NE(driver.app().GetTaskManager()->GetTask(1015), nullptr);
  player->ResetForContinue();
  EXPECT_EQ(player->lives, player->initialLives);
  EXPECT_FLOAT_EQ(player->bombs, 2.0f);
  EXPECT_EQ(player->state, 0);
  EXPECT_TRUE(driver.Boxes().empty());
}

// Recorded, then played back once with every frame drawn and once with the skip key held: the logic
// state is the same in every frame.
TEST(PlayerScriptE2E, ARecordedPlayPlaysBackFrameByFrameDrawnOrSkipped) {
  constexpr int32_t kFrames = 400;
  std::string replay;
  std::vector<uint64_t> recorded;
  {
    HeadlessDriver driver(PlayOptions());
    ASSERT_TRUE(driver.Started());
    ASSERT_TRUE(driver.StartPlay(PlayRequest(false)));
    ScriptKeys(driver, driver.FramesRun(), kFrames, 5);
    recorded = Play(driver, kFrames).hashes;
    CSTGSystem* scene = GetSTGSystem();
    ASSERT_EQ(scene->EndStage(1), 1);
    ASSERT_EQ(scene->SaveReplay("replay\\stage_replay00.dat", "tester"), 1);
    replay = testsupport::ReadFileBytes(driver.dir().path() / "replay" / "stage_replay00.dat");
    EXPECT_TRUE(driver.Boxes().empty());
  }
  ASSERT_FALSE(replay.empty());
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipping" : "every frame drawn");
    HeadlessDriver driver(PlayOptions({{"replay/stage_replay00.dat", replay}}));
    ASSERT_TRUE(driver.Started());
    GameStartRequest request = PlayRequest(false);
    request.replayPath = "replay\\stage_replay00.dat";
    ASSERT_TRUE(driver.StartPlay(request));
    ASSERT_EQ(GetSTGSystem()->playbackFlag, 1);
    if (skip) driver.SetHeld({kDikSpace});
    const std::vector<uint64_t> played = Play(driver, kFrames).hashes;
    ASSERT_EQ(played.size(), recorded.size());
    for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], recorded[i]) << "frame " << i;
  }
}

}  // namespace
