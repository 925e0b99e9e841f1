// A stage script starts a second-generation dialogue from its own file, in the whole program
// headless: the stage script keeps working through it, follows its step through the stage table's
// GetEventStep and OnEvent, and a missing block name is the stage script's error.
#include <gtest/gtest.h>

#include <string>

#include "stg/stage/stg_system.h"
#include "tests/events/dialogue_play.h"

namespace eventstest {
namespace {

// The stage adds 1 to the score every frame, and 1000 x the dialogue's step while it runs.
std::string StageFile(const std::string& block) {
  return "#Sorvane[Stage]\n#Title[Dialogue stage]\n#ScriptVersion[2]\n#BackGround[Default]\n"
         "script_stage_main {\n"
         "  let frame = 0;\n"
         "  @Initialize { }\n"
         "  @MainLoop {\n"
         "    if (frame == 5) { CreateEventFromScript(\"" + block + "\"); }\n"
         "    AddScore(1);\n"
         "    if (OnEvent()) { AddScore(1000 * GetEventStep()); }\n"
         "    frame++;\n"
         "  }\n"
         "}\n"
         "script_event talk {\n"
         "  @Initialize { SetStep(3); }\n"
         "  @MainLoop { Wait(30); End(); }\n"
         "}\n";
}

HeadlessDriver::Options StageOptions(const std::string& block) {
  HeadlessDriver::Options options;
  options.files = {{"script/stage.txt", StageFile(block)}};
  return options;
}

GameStartRequest Request() {
  GameStartRequest request = stagetest::probeplay::StageRequest();
  request.scriptVersion = 2;
  return request;
}

TEST(StageDialogueE2E, TheStageScriptWorksThroughItsDialogueAndFollowsIt) {
  HeadlessDriver driver(StageOptions("talk"));
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(Request()));
  ASSERT_TRUE(StepToDialogue(driver));
  const int64_t atStart = GetSTGSystem()->GetScore().score;
  driver.Step(10);
  ASSERT_NE(RunningDialogue(), nullptr);
  // Ten frames of the stage's own point and the step it read.
  EXPECT_EQ(GetSTGSystem()->GetScore().score, atStart + 10 * 3001);
  EXPECT_EQ(PlayerParam(driver), 2);
  for (int32_t i = 0; i < 80 && RunningDialogue() != nullptr; ++i) driver.Step(1);
  EXPECT_EQ(RunningDialogue(), nullptr);
  EXPECT_EQ(PlayerParam(driver), 0);
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST(StageDialogueE2E, AMissingBlockIsTheStageScriptsError) {
  HeadlessDriver driver(StageOptions("nope"));
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(Request()));
  driver.Step(40);
  bool named = false;
  for (const auto& [caption, text] : driver.Boxes()) named = named || text.find("未定义的运动脚本(nope)。") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_EQ(RunningDialogue(), nullptr);
  driver.Step(30);
  EXPECT_EQ(GetSTGSystem(), nullptr);  // the stage script's error returns to the script list
}

}  // namespace
}  // namespace eventstest
