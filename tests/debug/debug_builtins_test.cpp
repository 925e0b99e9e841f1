// The debug window's builtins and the scene's feeds, from scripts on the real tables, with a model
// window (no view).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/graphics/texture_manager.h"
#include "platform/codepage.h"
#include "platform/report/report_view.h"
#include "stg/builtin/debug_builtins.h"
#include "stg/debug/debug_window.h"
#include "tests/builtins/builtin_world.h"
#include "tests/debug/debug_window_fixtures.h"
#include "tests/front/archive_fixture.h"
#include "tests/support/headless_graphics.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

using debugtest::ModelWindow;

// Replaces the window creator for the length of a test, so CreateDebugWindow gives a window whose
// lists and log can be read without a window on the screen. The tests drive it from scripts and
// inspect it through Window and InfoRows.
class DebugBuiltinsTest : public builtintest::BuiltinWorld {
 protected:
  void SetUp() override {
    BuiltinWorld::SetUp();
    SetStageDebugWindowCreator(&ModelWindow);
  }
  void TearDown() override {
    // The creator is not part of the fixture but set globally, so it has to be put back, or later
    // tests would still get model windows. Null selects the game's own window.
    SetStageDebugWindowCreator(nullptr);
    BuiltinWorld::TearDown();
  }
  void Call(const std::string& statements, script::script_kind kind = script::script_kind::enemy) {
    Run("@MainLoop { " + statements + " }", nullptr, kind);
    EXPECT_EQ(error_, "") << statements;
  }
  // Null while no window is open. It goes through scene_, so it must not be used after a test has
  // reset the scene.
  CSTGDebugWindow* Window() const { return dynamic_cast<CSTGDebugWindow*>(scene_->GetDebugWindow()); }
  // Refers to the live list of the open window, so a window must exist. Later calls show through
  // the same reference.
  const Rows& InfoRows() const { return Window()->GetInfoWindow().GetList().rows; }
};

TEST_F(DebugBuiltinsTest, WithoutAWindowEveryFeedDoesNothing) {
  Call("OutputDebugString(0, \"a\", 1); DeleteSE(\"se\\x.wav\"); LoadGraphic(\"img\\none.png\");");
  // A retry also reports to the window, so it is run here too: neither the feeds nor the retry may
  // create one.
  scene_->retryRequest = 1;
  scene_->PostFrame();
  EXPECT_EQ(scene_->GetDebugWindow(), nullptr);
}

// The script's number is shifted by two to give the list row: 0 lands in row 2, and -2 and -1
// reach the two rows the scene uses itself. The last number accepted is 1021, for row 1023.
TEST_F(DebugBuiltinsTest, OutputDebugStringSetsTheRowBelowTheScenesTwo) {
  Call("CreateDebugWindow();");
  ASSERT_NE(Window(), nullptr);
  struct Case {
    std::string call;
    size_t row;  // list row that holds the result
    std::string key, value;
  };
  // Both key and value are turned into text, numbers with six decimals, so the key 3 reads
  // "3.000000". Number 5 is left out on purpose: its row 7 is filled by the direct call further
  // down.
  const std::vector<Case> cases = {
      {"OutputDebugString(0, \"a\", 1.5);", 2, "a", "1.500000"},
      {"OutputDebugString(1, \"b\", true);", 3, "b", "true"},
      {"OutputDebugString(2, \"c\", 'z');", 4, "c", "z"},
      {"OutputDebugString(3, \"d\", \"text\");", 5, "d", "text"},
      {"OutputDebugString(4, \"e\", [1, 2]);", 6, "e", "[1.000000,2.000000]"},
      {"OutputDebugString(6, 3, 0);", 8, "3.000000", "0.000000"},
      {"OutputDebugString(-2, \"g\", 1);", 0, "g", "1.000000"},
      {"OutputDebugString(-1, \"h\", 2);", 1, "h", "2.000000"},
      {"OutputDebugString(1021, \"i\", 3);", 1023, "i", "3.000000"},
  };
  for (const Case& c : cases) {
    Call(c.call);
    // Stops the test before the index below could run past the end of the list.
    ASSERT_GT(InfoRows().size(), c.row) << c.call;
    EXPECT_EQ(InfoRows()[c.row], (std::vector<std::string>{c.key, c.value})) << c.call;
  }
  // The empty value, which a script cannot pass by name, reads "(VOID)".
  for (const stg::SharedRow& shared : stg::DebugRows()) {
    // Finds the builtin by its name and calls its function directly, since no script expression is
    // at hand for an empty third argument. The number 5 puts the result in row 7.
    if (std::string(shared.row.name) != "OutputDebugString") continue;
    script::script_value args[3] = {script::script_value(), script::script_value(), script::script_value()};
    args[0] = Eval("5");
    args[1] = Eval("\"f\"");
    script::script_value result;
    shared.row.function(&result, nullptr, 3, args);
  }
  EXPECT_EQ(InfoRows()[7], (std::vector<std::string>{"f", "(VOID)"}));
  // Taken before the ignored calls: an unchanged revision shows that they wrote nothing, which
  // looking at single rows could not.
  const uint64_t revision = Window()->GetRevision();
  // With the shift by two these would be rows -1, 1024 and far beyond, all outside 0 to 1023. The
  // size check after the loop shows that a huge number does not grow the list.
  for (const char* ignored : {"OutputDebugString(-3, \"x\", 1);", "OutputDebugString(1022, \"x\", 1);",
                              "OutputDebugString(1000000000, \"x\", 1);"}) {
    Call(ignored);
  }
  EXPECT_EQ(Window()->GetRevision(), revision);
  EXPECT_EQ(InfoRows().size(), 1024u);
}

TEST_F(DebugBuiltinsTest, EveryTableHasTheRowsAndASecondCallShowsTheSameWindow) {
  // The five kinds other than enemy, which the other tests use by default. Call fails if one of
  // the three rows is missing from a table.
  for (script::script_kind kind : {script::script_kind::stage, script::script_kind::spell, script::script_kind::player,
                                   script::script_kind::shot, script::script_kind::dialogue}) {
    Call("CreateDebugWindow(); OutputDebugString(0, \"k\", 1); AddArchiveFile(\"none.dat\");", kind);
  }
  CSTGDebugWindow* window = Window();
  ASSERT_NE(window, nullptr);
  window->AddLog("kept");
  // Closing hides the window and does not destroy it. The next CreateDebugWindow shows the same
  // object again, with the log written before it was closed.
  window->WindowProcedure(nullptr, platform::WM_CLOSE, 0, 0);
  EXPECT_FALSE(window->IsVisible());
  Call("CreateDebugWindow();");
  EXPECT_EQ(Window(), window);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(window->GetLogWindow().GetText(), "kept\r\n");
}

TEST_F(DebugBuiltinsTest, ResourcesShowOnThePagesAndARetryEmptiesThem) {
  auto graphics = testsupport::MakeHeadlessGraphics();
  ASSERT_NE(graphics, nullptr);
  CTextureManager textures(graphics.get(), 1);
  Call("CreateRenderTarget(\"Before\", 32, 16);");  // loaded before the window opens
  Call("CreateDebugWindow(); CreateRenderTarget(\"After\", 64, 32);");
  CSTGDebugWindow* window = Window();
  ASSERT_NE(window, nullptr);
  // The texture made before the window was opened is listed too, and first: a new window is filled
  // with what is already loaded and then fed with what follows.
  EXPECT_EQ(window->GetTextureWindow().GetList().rows, (Rows{{"Before", "32", "16"}, {"After", "64", "32"}}));
  Call("DeleteGraphic(\"Before\"); LoadGraphic(\"img\\missing.png\");");
  EXPECT_EQ(window->GetTextureWindow().GetList().rows, (Rows{{"After", "64", "32"}}));
  // The log holds text in the system code page, so the expected UTF-8 text is converted first. The
  // failed load adds a log line but no texture row.
  EXPECT_EQ(window->GetLogWindow().GetText(),
            platform::Utf8ToSystem("テクスチャを削除しました[Before]\r\nTexture读取失败[img\\missing.png]\r\n"));
  // The full path is shown relative to the program's directory, as script\enemy.txt.
  scene_->AddLoadedResource(LoadedResourceList::kScript, dir_->dir().internal() + "script\\enemy.txt");
  scene_->AddLoadedResource(LoadedResourceList::kSound, "se\\a.wav");
  EXPECT_EQ(window->GetScriptWindow().GetList().rows, (Rows{{"script\\enemy.txt"}}));
  scene_->DebugSetInfo(0, "fps", "x");
  // The request is acted on in PostFrame. It empties the three resource pages but keeps the log
  // and the information rows.
  scene_->retryRequest = 1;
  scene_->PostFrame();
  EXPECT_TRUE(window->GetTextureWindow().GetList().rows.empty());
  EXPECT_TRUE(window->GetSoundWindow().GetList().rows.empty());
  EXPECT_TRUE(window->GetScriptWindow().GetList().rows.empty());
  EXPECT_FALSE(window->GetLogWindow().GetText().empty());
  EXPECT_EQ(InfoRows()[0][0], "fps");
  // The texture manager and the graphics are locals and end before the fixture's scene does.
  // Dropping the window first means none is open while they are destroyed.
  scene_->SetDebugWindow(nullptr);
}

TEST_F(DebugBuiltinsTest, AddArchiveFileRegistersOnlyConfinedNewArchivesForThePlay) {
  const std::string bytes = fronttest::ArchiveBytes({{"a.txt", "a"}});
  dir_->dir().Write("script/x.dat", bytes);
  dir_->dir().Write("y.dat", fronttest::ArchiveBytes({{"b.txt", "b"}}));
  // Holds an entry a.txt, as script\x.dat does. It is refused because that archive has been added
  // by then, so the order of the cases matters.
  dir_->dir().Write("clash.dat", fronttest::ArchiveBytes({{"a.txt", "other"}}));
  dir_->dir().Write("../outside.dat", bytes);
  CGameAppBase& app = dir_->app();
  // Added by the program and not by a script, so the script's request for it changes nothing and
  // it must outlast the scene.
  app.AddPackFile("y.dat");  // the program's own
  struct Case {
    std::string path;
    bool registered;  // for the play, and so unregistered at its end
  };
  const std::vector<Case> cases = {
      {"script\\x.dat", true},
      {".\\script\\x.dat", false},  // the same archive
      {"..\\outside.dat", false},
      {(dir_->dir().path().parent_path() / "outside.dat").string(), false},
      {"y.dat", false},
      {"clash.dat", false},
      {"missing.dat", false},
  };
  // The number expected so far. A refused path must leave the scene's list as it was, not just
  // keep itself out of it.
  size_t appended = 0;
  for (const Case& c : cases) {
    Call("AddArchiveFile(\"" + c.path + "\");");
    if (c.registered) ++appended;
    EXPECT_EQ(scene_->GetScriptArchives().size(), appended) << c.path;
  }
  // A reference to the live list, so the counts after the scene is gone see the current state.
  const auto& packs = app.GetPackList();
  EXPECT_EQ(std::count(packs.begin(), packs.end(), "script\\x.dat"), 1);
  EXPECT_EQ(std::count(packs.begin(), packs.end(), "clash.dat"), 0);
  // The end of the scene takes back the archives its scripts added and leaves the program's own.
  scene_.reset();
  EXPECT_EQ(std::count(packs.begin(), packs.end(), "script\\x.dat"), 0);
  EXPECT_EQ(std::count(packs.begin(), packs.end(), "y.dat"), 1);
  // Without a scene nothing is registered.
  Call("AddArchiveFile(\"script\\\\x.dat\");");
  EXPECT_EQ(std::count(packs.begin(), packs.end(), "script\\x.dat"), 0);
}

TEST_F(DebugBuiltinsTest, APlayRegistersNoMoreArchivesThanTheLimit) {
  // Two more than allowed, to have a first refusal and a second one. Every archive holds an entry
  // of its own name, so none is refused for a clash.
  const size_t archives = stg::kMaxScriptArchives + 2;
  for (size_t i = 0; i < archives; ++i)
    dir_->dir().Write("a" + std::to_string(i) + ".dat", fronttest::ArchiveBytes({{"e" + std::to_string(i) + ".txt", "e"}}));
  auto add = [&](size_t i) { Run("@MainLoop { AddArchiveFile(\"a" + std::to_string(i) + ".dat\"); }"); };
  for (size_t i = 0; i < stg::kMaxScriptArchives; ++i) add(i);
  EXPECT_EQ(scene_->GetScriptArchives().size(), stg::kMaxScriptArchives);
  EXPECT_TRUE(boxes_.empty());
  add(0);  // already registered: nothing to refuse
  EXPECT_TRUE(boxes_.empty());
  // Past the limit nothing more is opened or registered; the refusal shows its box once, as a failing
  // load's does, whichever archive met it.
  add(stg::kMaxScriptArchives);
  add(stg::kMaxScriptArchives + 1);
  const auto& packs = dir_->app().GetPackList();
  EXPECT_EQ(std::count(packs.begin(), packs.end(), "a" + std::to_string(stg::kMaxScriptArchives) + ".dat"), 0);
  EXPECT_EQ(scene_->GetScriptArchives().size(), stg::kMaxScriptArchives);
  // Two refusals but one box, and its text names the archive of the first.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].first, "error");
  EXPECT_EQ(boxes_[0].second, "アーカイブファイル[a" + std::to_string(stg::kMaxScriptArchives) +
                                  ".dat]は走査対象に追加できません。\nスクリプトが追加できるアーカイブは" +
                                  std::to_string(stg::kMaxScriptArchives) + "個までです。");
  scene_.reset();
  EXPECT_EQ(std::count(packs.begin(), packs.end(), "a0.dat"), 0);
}

TEST_F(DebugBuiltinsTest, TheGamesWindowHasAViewAndGoesWithTheScene) {
  SetStageDebugWindowCreator(nullptr);  // the game's own window
  Call("CreateDebugWindow();");
  CSTGDebugWindow* window = Window();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetView(), nullptr);
  // Kept apart from the window object, which is gone with the scene; the handle alone can still be
  // asked whether its window exists.
  const platform::HWND hwnd = window->GetView()->GetWindow();
  EXPECT_TRUE(platform::IsWindow(hwnd));
  scene_->retryRequest = 1;
  scene_->PostFrame();  // a retry keeps it
  EXPECT_EQ(Window(), window);
  scene_.reset();
  EXPECT_FALSE(platform::IsWindow(hwnd));
}

}  // namespace
