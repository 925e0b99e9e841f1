// The README's first script, read from the README itself so the two cannot drift apart: put under
// script\ it shows on the title's All list under its #Title, and starting it from the menus with the
// first built-in player plays a boss that fires, for hundreds of frames, without an error box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "front/player_select.h"
#include "front/script_list.h"
#include "front/script_panel.h"
#include "front/title.h"
#include "stg/stage/stg_system.h"
#include "tests/front/front_driver.h"

namespace fronttest {
namespace {

// The lines between the README's markers, without the code fence around them.
std::string ReadmeFirstScript() {
  const char* root = std::getenv("SORVANE_SOURCE_DIR");
  const std::string readme = testsupport::ReadFileBytes(std::filesystem::path(root ? root : ".") / "README.md");
  const std::string begin = "<!-- first script -->", end = "<!-- /first script -->";
  const size_t from = readme.find(begin), to = readme.find(end);
  if (from == std::string::npos || to == std::string::npos || to < from) return "";
  std::string block = readme.substr(from + begin.size(), to - from - begin.size());
  const size_t open = block.find("```"), close = block.rfind("```");
  if (open == std::string::npos || close == open) return "";
  const size_t first = block.find('\n', open) + 1;
  return block.substr(first, close - first);
}

TEST(ReadmeScriptE2E, TheFirstScriptIsListedAndPlaysABossThatFiresWithoutAnErrorBox) {
  const std::string script = ReadmeFirstScript();
  ASSERT_NE(script.find("script_enemy_main"), std::string::npos) << "no first script in the README";
  FrontDriver d({{"script/my_first_boss.txt", script}});
  ASSERT_TRUE(d.driver().Started());

  ASSERT_NE(d.Ready<CTitle>(4), nullptr);
  d.Tap(kZ);
  ASSERT_NE(d.Ready<CSelectScriptA_Base>(6), nullptr);
  const auto& records = Menu<CSelectScriptA_Base>(6)->records;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].title, "My first boss");
  EXPECT_EQ(records[0].type, 0);
  d.Tap(kZ);
  ASSERT_NE(d.Ready<CSelectScriptB>(7), nullptr);
  d.Tap(kZ);
  ASSERT_NE(d.Ready<CSelectPlayer>(5), nullptr);
  d.Tap(kZ);
  ASSERT_TRUE(d.WaitFor([] { return GetSTGSystem() != nullptr && Task(5) == nullptr; }, "the play"));

  // Dodging left and right, never shooting: the boss keeps its life and its pattern.
  int32_t framesWithBoss = 0, mostShots = 0;
  for (int32_t f = 0; f < 600 && !d.driver().Ended(); ++f) {
    d.driver().Hold(f % 120 < 60 ? kLeft : kRight, d.driver().FramesRun(), 1);
    d.Step(1);
    const testsupport::HeadlessDriver::State state = d.driver().GetState();
    if (!state.scene) break;
    EXPECT_EQ(state.scene->fatalErrorFlag, 0) << "frame " << f;
    if (std::find(state.enemyIds.begin(), state.enemyIds.end(), 0) != state.enemyIds.end()) ++framesWithBoss;
    mostShots = std::max(mostShots, static_cast<int32_t>(state.shotIds.size()));
  }
  EXPECT_EQ(framesWithBoss, 600);
  EXPECT_GE(mostShots, 16) << "a ring of the boss's bullets";
  for (const auto& box : d.Boxes()) ADD_FAILURE() << box.first << ": " << box.second;
}

}  // namespace
}  // namespace fronttest
