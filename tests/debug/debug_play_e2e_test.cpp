// The debug window in a play of the whole program, headless: opened by a stage script, fed as the
// game runs, emptied by a retry, and gone with the play.
#include <gtest/gtest.h>

#include <string>

#include "front/game_start.h"
#include "platform/codepage.h"
#include "platform/report/report_view.h"
#include "stg/debug/debug_window.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "tests/debug/debug_window_fixtures.h"
#include "tests/stage/app_fixtures.h"
#include "tests/support/headless_driver.h"

namespace {

using testsupport::HeadlessDriver;

constexpr int32_t kBackspace = 0x0E;
constexpr int32_t kKeyR = 0x13;

constexpr const char* kStageFile =
    "#Sorvane[Stage]\n#Title[Stage]\n#ScriptVersion[2]\n"
    "script_stage_main {\n"
    "  let frame = 0;\n"
    "  @Initialize { CreateRenderTarget(\"Early\", 64, 32); CreateDebugWindow(); }\n"
    "  @MainLoop {\n"
    "    frame++;\n"
    "    OutputDebugString(0, \"frame\", frame);\n"
    "    if (frame == 1) { CreateEnemyFromFile(\"script\\enemy.txt\", 100, 100, 0, 0, 0); }\n"
    "    if (frame == 2) { LoadGraphic(\"img\\missing.png\"); }\n"
    "  }\n"
    "}\n";

constexpr const char* kFileEnemy = "script_enemy_main { @Initialize { SetLife(70); } @MainLoop { } @DrawLoop { } }\n";

TEST(DebugWindowPlayE2E, TheWindowFollowsThePlayAndGoesWithIt) {
  HeadlessDriver driver(
      HeadlessDriver::Options{{{"script/stage.txt", kStageFile}, {"script/enemy.txt", kFileEnemy}}, nullptr, true, 0});
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(stagetest::StageFileRequest("Stage")));
  driver.Step(5);
  CSTGDebugWindow* window = debugtest::SceneDebugWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetView(), nullptr);
  const platform::HWND hwnd = window->GetView()->GetWindow();
  EXPECT_TRUE(window->IsVisible());
  EXPECT_GT(window->GetView()->GetPaintCount(), 0) << "painted between frames";

  // Loaded before the window opened: listed. The stage file (recorded once its Initialize ran) and
  // the enemy file spawned after: listed relative to the program directory.
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(window->GetTextureWindow().GetList().rows, (Rows{{"Early", "64", "32"}}));
  EXPECT_EQ(window->GetScriptWindow().GetList().rows, (Rows{{"script\\stage.txt"}, {"script\\enemy.txt"}}));
  EXPECT_EQ(window->GetLogWindow().GetText(), platform::Utf8ToSystem("Texture读取失败[img\\missing.png]\r\n"));

  // The scene's two rows in drawn frames, the script's below them.
  const auto& info = window->GetInfoWindow().GetList().rows;
  ASSERT_GE(info.size(), 3u);
  EXPECT_EQ(info[0][0], "fps");
  EXPECT_EQ(info[0][1].rfind(platform::Utf8ToSystem("(现在："), 0), 0u) << info[0][1];
  EXPECT_NE(info[0][1].find(platform::Utf8ToSystem("平均：")), std::string::npos);
  EXPECT_EQ(info[1][0], platform::Utf8ToSystem("子弹数"));
  EXPECT_EQ(info[1][1], std::to_string(stg::GetShotManagerTask()->GetShotCount()));
  EXPECT_EQ(info[2][0], "frame");
  EXPECT_EQ(info[2][1].substr(info[2][1].size() - 7), ".000000");

  // A retry keeps the window with its log and rows (the pages' emptying is tested on the scene).
  driver.Step(10);
  const int32_t before = GetSTGSystem()->stageFrameCounter;
  driver.Press(kBackspace, driver.FramesRun());
  driver.Release(kBackspace, driver.FramesRun() + 1);
  driver.Step(4);
  ASSERT_NE(GetSTGSystem(), nullptr);
  EXPECT_LT(GetSTGSystem()->stageFrameCounter, before) << "the stage started again";
  ASSERT_EQ(debugtest::SceneDebugWindow(), window);
  EXPECT_TRUE(platform::IsWindow(hwnd));
  EXPECT_EQ(window->GetLogWindow().GetText().substr(0, 7), "Texture");
  EXPECT_GE(window->GetInfoWindow().GetList().rows.size(), 3u);

  // R ends the play: the window goes with it, and the next play starts without one until asked.
  driver.Press(kKeyR, driver.FramesRun());
  driver.Release(kKeyR, driver.FramesRun() + 1);
  driver.Step(3);
  EXPECT_EQ(GetSTGSystem(), nullptr);
  EXPECT_FALSE(platform::IsWindow(hwnd));
  EXPECT_TRUE(driver.Boxes().empty());
}

}  // namespace
