// The box rule in real plays of the whole program: a script that keeps failing to load through the
// real loaders (enemy files, player scripts, images, sounds, stage steps, archives) makes the user
// dismiss a few boxes at most; its failing loads go on as failures (a loop of them ends by the entry's
// budget, which loads are charged to); enemies failing together in one frame show one box.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "front/game_start.h"
#include "script/run_budget.h"
#include "script/script_boxes.h"
#include "stg/stage/stg_system.h"
#include "tests/front/archive_fixture.h"
#include "tests/support/headless_driver.h"

namespace {

using testsupport::HeadlessDriver;

constexpr const char* kNotFound = "文件未找到";
constexpr const char* kRanTooLong = script::kRanTooLongMessage;

std::string Header(const char* kind = "") {
  return std::string("#Sorvane") + kind + "\n#ScriptVersion[2]\n#Title[Boxes]\n";
}

// A boss that does `step` in each MainLoop, with a frame count it may use.
std::string Boss(const std::string& step, const std::string& initialize = "") {
  return Header() + "script_enemy_main {\n  let frame = 0;\n  @Initialize { SetLife(1000); " + initialize +
         " }\n  @MainLoop { " + step + " }\n  @DrawLoop { }\n}\n";
}

// A player script whose MainLoop does `step`.
std::string Player(const std::string& step) {
  return "#Sorvane[Player]\n#ScriptVersion[2]\n#Menu[Boxes]\n#ReplayName[Boxes]\n"
         "script_player_main {\n"
         "  @Initialize { SetSpeed(4, 2); }\n"
         "  @MainLoop { SetIntersectionCircle(GetPlayerX, GetPlayerY, 1.5); " + step + " yield; }\n"
         "  @Missed { }\n  @SpellCard { }\n  @DrawLoop { }\n  @Finalize { }\n"
         "}\n";
}

// An enemy file whose first MainLoop fails with a run-time error (an index past the array's end).
constexpr const char* kFailingEnemy =
    "script_enemy_main {\n  @Initialize { SetLife(10); }\n  @MainLoop { let a = [1]; a[5] = 2; }\n"
    "  @DrawLoop { }\n}\n";

struct Case {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // script\boxes.txt among them
  int type = 0;                                             // 0 Single, 1 Plural, 2 Stage
  std::string player;                                       // the player file's text, else the built-in player
  std::vector<const char*> boxes;                           // a part of each box's caption or text, in order
  bool ended = true;                                        // the play ends by itself
  bool playerMissing = false;                               // the player file asked for is not there
};

struct Outcome {
  bool started = false;
  bool ended = false;  // the play ended by itself within the frames run
  std::vector<std::pair<std::string, std::string>> boxes;
};

Outcome Play(const Case& c) {
  HeadlessDriver::Options options;
  options.files = c.files;
  const bool scripted = !c.player.empty() || c.playerMissing;
  if (!c.player.empty()) options.files.emplace_back("player/boxes.txt", c.player);
  HeadlessDriver driver(options);
  Outcome out;
  if (!driver.Started()) return out;
  driver.Step(2);
  GameStartRequest request;
  request.path = "script\\boxes.txt";
  request.type = c.type;
  request.title = "Boxes";
  request.scriptVersion = 2;
  request.player.playerFile = scripted ? "player\\boxes.txt" : "builtin";
  request.player.builtInType = scripted ? -1 : 0;
  request.player.replayName = "Boxes";
  out.started = driver.StartPlay(request);
  for (int i = 0; i < 240 && out.started && GetSTGSystem() != nullptr; ++i) driver.Step(1);
  out.ended = GetSTGSystem() == nullptr;
  out.boxes = driver.Boxes();
  return out;
}

// Each case is a whole play of its own, so each runs as a test of its own.
class FailingLoadsE2E : public ::testing::TestWithParam<Case> {
 protected:
  // The loops of failing loads end by the budget: a smaller one ends them sooner, as it would a few
  // hundred times over on a full budget.
  void SetUp() override { script::run_budget::set_full_for_testing(script::run_budget::kUnits / 50); }
  void TearDown() override { script::run_budget::set_full_for_testing(0); }
};

TEST_P(FailingLoadsE2E, AScriptThatKeepsFailingToLoadShowsAFewBoxesAndGoesOn) {
  const Case& c = GetParam();
  const Outcome out = Play(c);
  ASSERT_TRUE(out.started);
  ASSERT_EQ(out.boxes.size(), c.boxes.size()) << (out.boxes.empty() ? "" : out.boxes.back().second);
  EXPECT_LE(out.boxes.size(), 1 + script::kLoadFailureBoxes);
  for (size_t i = 0; i < c.boxes.size(); ++i) {
    const std::string box = out.boxes[i].first + "\n" + out.boxes[i].second;
    EXPECT_NE(box.find(c.boxes[i]), std::string::npos) << i << ": " << box;
  }
  EXPECT_EQ(out.ended, c.ended);
}

const std::string kMissingEnemy = "CreateEnemyFromFile(\"script\\\\missing_enemy.txt\", GetX, GetY, 0, 90, 0);";

const std::vector<Case> kFailingLoads = {
    {"CreateEnemyFromFile of a missing file without yield",
     {{"script/boxes.txt", Boss("loop { " + kMissingEnemy + " }")}}, 0, "", {kNotFound, kRanTooLong}},
    // The stage goes on without the enemy.
    {"CreateEnemyFromFile of a missing file every frame",
     {{"script/boxes.txt", Boss(kMissingEnemy + " yield;")}}, 0, "", {kNotFound}, false},
    {"CreateEnemyFromFile of new missing files, one a frame",
     {{"script/boxes.txt", Boss("CreateEnemyFromFile(\"script\\\\gone\" ~ ToString(frame) ~ \".txt\", GetX, GetY, 0, 90, "
                                "0); frame++; yield;")}},
     0, "", {kNotFound, kNotFound, kNotFound}, false},
    {"an enemy file that does not compile, made again and again",
     {{"script/boxes.txt", Boss("loop { CreateEnemyFromFile(\"script\\\\broken.txt\", GetX, GetY, 0, 90, 0); }")},
      {"script/broken.txt", "script_enemy_main { @MainLoop { let = ; } }\n"}},
     0, "", {"ScriptError", kRanTooLong}},
    {"a player script whose file is missing", {{"script/boxes.txt", Boss("yield;")}}, 0, "", {kNotFound}, true, true},
    {"a player script that fails at run time",
     {{"script/boxes.txt", Boss("yield;")}}, 0, Player("let a = [1]; a[7] = 0;"), {"ScriptError"}},
    {"a player script loading missing shot data every frame",
     {{"script/boxes.txt", Boss("yield;")}}, 0, Player("LoadPlayerShotData(\"player\\\\none.txt\");"), {}, false},
    {"LoadGraphic of a missing file without yield",
     {{"script/boxes.txt", Boss("loop { LoadGraphic(\"img\\\\missing.png\"); }")}}, 0, "", {kRanTooLong}},
    {"LoadGraphic of a damaged file without yield",
     {{"script/boxes.txt", Boss("loop { LoadGraphic(\"img\\\\broken.png\"); }")},
      {"img/broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, 'x')}},
     0, "", {kRanTooLong}},
    {"LoadSE of a missing file without yield",
     {{"script/boxes.txt", Boss("loop { LoadSE(\"se\\\\missing.wav\"); }")}}, 0, "", {kRanTooLong}},
    {"LoadMusic of a damaged file without yield",
     {{"script/boxes.txt", Boss("loop { LoadMusic(\"bgm\\\\broken.wav\"); }")},
      {"bgm/broken.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunkjunkjunkjunkjunkjunkjunkjunk"}},
     0, "", {kRanTooLong}},
    // The stage's own run-time error: its one box ends the play.
    {"a stage whose boss file is missing, asked for every frame",
     {{"script/boxes.txt",
       Header("[Stage]") + "script_stage_main {\n  @Initialize { }\n  @MainLoop { "
                           "CreateEnemyBossFromFile(\"script\\\\missing_boss.txt\", 224, 100, 0, 0, 0); yield; }\n"
                           "  @DrawLoop { }\n  @Finalize { }\n}\n"}},
     2, "", {"没有找到"}},
    {"AddArchiveFile of an archive that clashes, without yield",
     {{"script/boxes.txt", Boss("AddArchiveFile(\"a.dat\"); loop { AddArchiveFile(\"b.dat\"); }")},
      {"a.dat", fronttest::ArchiveBytes({{"same.txt", "a"}})},
      {"b.dat", fronttest::ArchiveBytes({{"same.txt", "b"}})}},
     0, "", {"同名", kRanTooLong}},
};

INSTANTIATE_TEST_SUITE_P(Loads, FailingLoadsE2E, ::testing::ValuesIn(kFailingLoads),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p != 0; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p)) != 0) name += *p;
                           return name;
                         });

TEST(LoadFailureBoxesE2E, EnemiesFailingTogetherInOneFrameShowOneBox) {
  Case c{"five enemies of a file that fails at run time",
         {{"script/boxes.txt",
           Boss("yield;", "loop(5) { CreateEnemyFromFile(\"script\\\\failing.txt\", GetX, GetY, 0, 90, 0); }")},
          {"script/failing.txt", kFailingEnemy}},
         0, "", {"ScriptError"}};
  const Outcome out = Play(c);
  ASSERT_TRUE(out.started);
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_NE(out.boxes[0].first.find("failing.txt"), std::string::npos) << out.boxes[0].first;
  EXPECT_TRUE(out.ended);
}

TEST(LoadFailureBoxesE2E, APluralWhoseStepFileIsMissingShowsOneBoxAndDoesNotStart) {
  Case c{"plural", {{"script/boxes.txt", Header("[Plural]") + "#ScriptPathData\n#ScriptPath[.\\gone.txt]\n#EndScriptPathData\n"}},
         1, "", {}};
  const Outcome out = Play(c);
  EXPECT_FALSE(out.started);
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_NE(out.boxes[0].second.find("gone.txt"), std::string::npos) << out.boxes[0].second;
}

}  // namespace
