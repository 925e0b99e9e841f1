// A play's memory is counted against the program's ceiling while it lasts and given back when it
// ends; a play that reaches the ceiling ends once, with the out-of-memory error, and the program goes
// on at the script list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "front/game_start.h"
#include "front/game_task_manager.h"
#include "platform/memory_ceiling.h"
#include "script/run_budget.h"
#include "stg/stage/stg_system.h"
#include "tests/support/headless_driver.h"

namespace {

using platform::memory_ceiling;

// A boss that makes what scripts hold: bullets, effect objects with vertices, tasks, common data and
// arrays; with `grow` it also keeps doubling an array, yielding every frame, until memory runs out.
std::string Boss(bool grow) {
  return std::string("#Sorvane\n#ScriptVersion[2]\n#Title[Memory]\n"
                     "script_enemy_main {\n"
                     "  let keep = [1];\n"
                     "  @Initialize { SetLife(1000); SetCommonData(\"k\", [1, 2, 3]); Spin; }\n"
                     "  @MainLoop {\n"
                     "    loop(20) { CreateShot01(GetX, GetY, 1, rand(0, 360), RED01, 0); }\n"
                     "    let fx = Obj_Create(OBJ_EFFECT); ObjEffect_CreateVertex(fx, 64);\n"
                     "    keep = keep ~ [GetX, GetY, GetX, GetY];\n") +
         (grow ? "    keep = keep ~ keep;\n" : "") +
         "  }\n"
         "  @DrawLoop { }\n"
         "  task Spin { loop { yield; } }\n"
         "}\n";
}

GameStartRequest Single(const char* path) {
  GameStartRequest request;
  request.path = path;
  request.type = 0;
  request.title = "Memory";
  request.scriptVersion = 2;
  request.player.playerFile = "builtin";
  request.player.builtInType = 0;
  return request;
}

// Plays `path` for `frames` frames (or until it ends by itself), then goes back to the title.
void PlayAndLeave(testsupport::HeadlessDriver& driver, const char* path, int frames) {
  ASSERT_TRUE(driver.StartPlay(Single(path)));
  for (int i = 0; i < frames && GetSTGSystem() != nullptr; ++i) driver.Step(1);
  GetGameTaskManager()->ReturnToMenu(0);
  driver.Step(3);
  ASSERT_EQ(GetSTGSystem(), nullptr);
}

TEST(MemoryCeilingPlay, APlaysMemoryIsGivenBackWhenItEnds) {
  testsupport::HeadlessDriver::Options options;
  options.files = {{"script/boss.txt", Boss(false)}};
  testsupport::HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  driver.Step(2);
  // The first play makes what stays for the program's life (glyphs, the driver's shaders).
  PlayAndLeave(driver, "script\\boss.txt", 120);
  const std::size_t start = memory_ceiling::held();
  ASSERT_TRUE(driver.StartPlay(Single("script\\boss.txt")));
  driver.Step(120);
  EXPECT_GT(memory_ceiling::held(), start + 1'000'000) << "the play's bullets, effects and arrays are counted";
  GetGameTaskManager()->ReturnToMenu(0);
  driver.Step(3);
  // Within what the driver itself keeps of every frame (a hash each).
  EXPECT_NEAR(double(memory_ceiling::held()), double(start), 16384.0);
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST(MemoryCeilingPlay, APlayThatReachesTheCeilingEndsOnceAndTheProgramGoesOn) {
  testsupport::HeadlessDriver::Options options;
  options.files = {{"script/boss.txt", Boss(false)}, {"script/grow.txt", Boss(true)}};
  testsupport::HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  driver.Step(2);
  PlayAndLeave(driver, "script\\boss.txt", 30);
  const std::size_t start = memory_ceiling::held();
  memory_ceiling::set_ceiling_for_testing(start + (std::size_t{96} << 20));
  ASSERT_TRUE(driver.StartPlay(Single("script\\grow.txt")));
  driver.Step(60);
  EXPECT_EQ(GetSTGSystem(), nullptr) << "the play ended";
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_NE(driver.Boxes()[0].second.find(script::kOutOfMemoryMessage), std::string::npos) << driver.Boxes()[0].second;
  memory_ceiling::set_ceiling_for_testing(0);
  // The program goes on: another play runs without a box.
  PlayAndLeave(driver, "script\\boss.txt", 30);
  EXPECT_EQ(driver.Boxes().size(), 1u);
  EXPECT_LE(memory_ceiling::held(), start + (std::size_t{1} << 20));
}

TEST(MemoryCeilingPlay, AFrameThatRunsOutOfMemoryOutsideEveryScriptEndsThePlayWithOneBox) {
  testsupport::HeadlessDriver::Options options;
  options.files = {{"script/boss.txt", Boss(false)}};
  testsupport::HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  driver.Step(2);
  ASSERT_TRUE(driver.StartPlay(Single("script\\boss.txt")));
  driver.Step(10);
  ASSERT_NE(GetSTGSystem(), nullptr);
  // Not even the program's own code outside scripts has room: the reserve above the ceiling is gone
  // (held by ballast, as the test process alone holds less than the reserve).
  auto ballast = std::make_unique<char[]>(memory_ceiling::kReserveBytes + (std::size_t{8} << 20));
  memory_ceiling::set_ceiling_for_testing(memory_ceiling::held() - memory_ceiling::kReserveBytes - (1 << 20));
  driver.Step(20);
  memory_ceiling::set_ceiling_for_testing(0);
  ballast.reset();
  EXPECT_EQ(GetSTGSystem(), nullptr) << "the play ended";
  ASSERT_EQ(driver.Boxes().size(), 1u) << "one box, not one a frame";
  EXPECT_EQ(driver.Boxes()[0].first, "error");
  EXPECT_EQ(driver.Boxes()[0].second, script::kOutOfMemoryMessage);
  // With memory back the program goes on: another play starts and runs.
  ASSERT_TRUE(driver.StartPlay(Single("script\\boss.txt")));
  driver.Step(10);
  EXPECT_NE(GetSTGSystem(), nullptr);
  EXPECT_EQ(driver.Boxes().size(), 1u);
}

}  // namespace
