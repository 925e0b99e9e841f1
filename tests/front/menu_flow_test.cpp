// The menus as state machines in the real program: the title, the script lists, the detail panel with
// its replay lines and its game start, and the player select, driven by scripted keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/file/record_file.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "front/player_select.h"
#include "front/script_list.h"
#include "front/script_panel.h"
#include "front/title.h"
#include "platform/codepage.h"
#include "platform/little_endian.h"
#include "stg/menu/stg_pause.h"
#include "stg/stage/replay_file.h"
#include "stg/stage/stg_system.h"
#include "tests/front/archive_fixture.h"
#include "tests/front/front_driver.h"
#include "tests/front/replay_fixture.h"
#include "tests/support/config_file_bytes.h"

namespace fronttest {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Builds a minimal single script with one enemy. The extra header lines go between the title and
// the body, so they must bring their own line breaks.
std::string Single(const std::string& title, const std::string& extra = "") {
  return "#Sorvane[Single]\n#Title[" + title + "]\n" + extra + "script_enemy_main { @Initialize { SetLife(100); } }\n";
}

// Collects the texts of the items on every page, not just the page shown, in item order.
std::vector<std::string> ItemTexts(const CMenuBase& menu) {
  std::vector<std::string> out;
  for (const MenuItem& item : menu.GetItems()) out.push_back(item.text);
  return out;
}

// An OK on the first frame is ignored, which the counter still at 0 after three more frames shows.
// Once the title is ready, OK sets the counter to 1, and the title lives two more frames before
// the list at 6 and the panel at 7 replace it.
TEST(TitleMenu, OkWaitsFiveFramesThenLeavesOnTheThirdFrameForTheList) {
  FrontDriver d({{"script/a.txt", Single("A")}});
  d.Tap(kZ);  // the title's first frame
  d.Step(3);
  ASSERT_NE(Menu<CTitle>(4), nullptr);
  EXPECT_EQ(Menu<CTitle>(4)->leaveCounter, 0);
  d.Ready<CTitle>(4);
  d.Tap(kZ);
  EXPECT_EQ(Menu<CTitle>(4)->leaveCounter, 1);
  d.Step(2);
  ASSERT_NE(Menu<CTitle>(4), nullptr);
  d.Step(1);
  EXPECT_EQ(Task(4), nullptr);
  auto* list = Menu<CSelectScriptA_Base>(6);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->mode, kListAll);
  EXPECT_EQ(list->records.size(), 1u);
  EXPECT_NE(Task(7), nullptr);
  EXPECT_TRUE(d.Boxes().empty());
}

// Both keys go down in frame 0. The cursor has to move before OK is looked at, so that the same
// frame wraps from row 0 to Quit and takes it, without the wait that applies to the list entries.
TEST(TitleMenu, QuitIsTakenOnTheFirstFrame) {
  FrontDriver d;
  d.driver().Hold(kUp, 0, 1);  // the cursor wraps to Quit
  d.driver().Hold(kZ, 0, 1);
  d.Step(2);
  EXPECT_TRUE(d.driver().Ended());
}

TEST(TitleMenu, CancelAndEscapeMoveTheCursorToQuitWithoutQuitting) {
  for (int32_t key : {kX, kEscape}) {
    FrontDriver d;
    // A fixed frame count puts the key press at the same point of the title's life for both keys.
    d.WaitFor([] { return Menu<CTitle>(4) != nullptr && Menu<CTitle>(4)->frameCount == 3; }, "title frame 3");
    d.Tap(key);
    EXPECT_EQ(Menu<CTitle>(4)->row, 0) << "a press alone moves nothing";
    d.Step(1);  // the release
    // Cancel acts on the release, so the row changes one frame after the tap. Row 6 is the last
    // entry, Quit, and it still needs an OK to end the program.
    EXPECT_EQ(Menu<CTitle>(4)->row, 6) << key;
    EXPECT_FALSE(d.driver().Ended());
    d.Step(3);
    d.Tap(kZ);
    d.Step(1);
    EXPECT_TRUE(d.driver().Ended()) << key;
  }
}

// Title row 2 opens the plural list. Cancelling that list must bring the title back on row 2
// rather than row 0, with both the list and its panel gone.
TEST(TitleMenu, TheCursorIsWhereTheLastTitleLeftIt) {
  FrontDriver d({{"script/a.txt", Single("A", "#Sorvane[Plural]\n")}});
  CSelectScriptA_Base* list = OpenList(d, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->mode, kListPlural);
  d.Tap(kX);
  d.Step(1);
  ASSERT_NE(Menu<CTitle>(4), nullptr);
  EXPECT_EQ(Menu<CTitle>(4)->row, 2);
  EXPECT_EQ(Task(6), nullptr);
  EXPECT_EQ(Task(7), nullptr);
}

Files ElevenScripts() {
  Files files;
  // File numbers start at 10 so that all have two digits and sort by name in numeric order. Titles
  // run from S0 in s10.txt to S10 in s20.txt.
  for (int i = 0; i < 11; ++i) files.push_back({"script/s" + std::to_string(10 + i) + ".txt", Single("S" + std::to_string(i))});
  return files;
}

TEST(ScriptList, ElevenScriptsGiveTwoPagesAndTheRightArrowWraps) {
  FrontDriver d(ElevenScripts());
  CSelectScriptA_Base* list = OpenList(d, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->pageCount, 2);
  EXPECT_EQ(list->rowCount, 10);
  // A row that exists on page 0 but not on page 1. The second page holds only the eleventh script,
  // so the turn must bring the cursor to row 0.
  list->row = 7;
  d.Tap(kRight);
  EXPECT_EQ(list->page, 1);
  EXPECT_EQ(list->rowCount, 1);
  EXPECT_EQ(list->row, 0);
  // The panel follows the cursor: the eleventh script.
  ASSERT_NE(Menu<CSelectScriptB>(7), nullptr);
  EXPECT_EQ(Menu<CSelectScriptB>(7)->info.title, "S10");
  // The arrow has to be released for a while, or the second tap would not count as a new push.
  d.Step(2);
  d.Tap(kRight);
  EXPECT_EQ(list->page, 0);
}

// "返回脚本选择界面" in a play's pause: the list comes back with its cursor on the script played, and
// goes on from there.
TEST(PauseToListE2E, TheListComesBackFromThePauseWithItsCursorWhereItWas) {
  FrontDriver d(ElevenScripts());
  CSelectScriptA_Base* list = OpenList(d, 0);
  ASSERT_NE(list, nullptr);
  // Three separate pushes move the cursor from S0 to S3. The steps in between let the key go up.
  for (int i = 0; i < 3; ++i) {
    d.Tap(kDown);
    d.Step(2);
  }
  ASSERT_EQ(list->row, 3);
  ASSERT_NE(FocusPanel(d), nullptr);
  ASSERT_EQ(Menu<CSelectScriptB>(7)->info.title, "S3");
  d.Tap(kZ);
  ASSERT_NE(d.Ready<CSelectPlayer>(5), nullptr);
  d.Tap(kZ);
  ASSERT_TRUE(d.WaitFor([] { return GetSTGSystem() != nullptr; }, "the play"));
  d.Step(40);
  d.Tap(kEscape);
  d.Step(1);  // released: the pause opens
  auto* pause = d.Ready<CSTGPause>(CSTGPause::kTaskId);
  ASSERT_NE(pause, nullptr);
  // Two pushes down select the pause's third entry, row 2, which is the return to the script list.
  for (int i = 0; i < 2; ++i) {
    d.Tap(kDown);
    d.Step(2);
  }
  ASSERT_EQ(pause->row, 2);
  d.Tap(kZ);
  d.Step(1);  // OK released
  ASSERT_TRUE(d.WaitFor([] { return GetSTGSystem() == nullptr; }, "the scene to end"));
  // Looked up again after the play rather than relying on the pointer taken before it.
  list = Menu<CSelectScriptA_Base>(6);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->row, 3);
  EXPECT_EQ(list->page, 0);
  ASSERT_TRUE(d.WaitFor([] { return Menu<CSelectScriptB>(7) != nullptr; }, "the panel"));
  EXPECT_EQ(Menu<CSelectScriptB>(7)->info.title, "S3");
  // The returned menus get some frames to run before they are asked to take a key.
  d.Step(10);
  d.Tap(kDown);
  EXPECT_EQ(list->row, 4);
  EXPECT_EQ(Menu<CSelectScriptB>(7)->info.title, "S4");
  // A message box during the run is reported as a failure with its caption and text, which tells
  // more than a bare count.
  for (const auto& box : d.Boxes()) ADD_FAILURE() << box.first << ": " << box.second;
}

TEST(ScriptList, ARememberedCursorBeyondAShorterListIsClampedOntoIt) {
  struct Case {
    int32_t row, page, expectRow, expectPage;
  };
  // Page 0 has ten rows and page 1 has one. Row 5 on page 1 becomes row 0, while row 9 on page 0
  // is valid and stays. Page 4 does not exist, so it becomes page 0 with row 3 kept. Row 12 is
  // past the end of page 0 and goes to row 0, not to the last row.
  for (const Case& c : {Case{5, 1, 0, 1}, Case{9, 0, 9, 0}, Case{3, 4, 3, 0}, Case{12, 0, 0, 0}}) {
    FrontDriver d(ElevenScripts());
    d.Ready<CTitle>(4);
    // Written while the title is up, because the list takes its cursor from here when it opens.
    // Entry 0 belongs to the list opened from title row 0.
    d.Memory().listCursorAndPage[0] = {c.row, c.page};
    CSelectScriptA_Base* list = OpenList(d, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->row, c.expectRow) << c.row << "," << c.page;
    EXPECT_EQ(list->page, c.expectPage) << c.row << "," << c.page;
    EXPECT_EQ(list->rowCount, c.expectPage == 1 ? 1 : 10);
    ASSERT_NE(Menu<CSelectScriptB>(7), nullptr);
  }
}

TEST(ScriptList, SkipWithLeftOrRightTurnsTheModeRing) {
  struct Case {
    int32_t from;
    int32_t key;
    int32_t to;
  };
  // Going right, the order is all, single, plural, stage, random, directory and back to all. Going
  // left is the reverse, so six modes in two directions make twelve cases.
  const std::vector<Case> ring = {
      {kListAll, kLeft, kListDirectory},      {kListAll, kRight, kListSingle},     {kListSingle, kLeft, kListAll},
      {kListSingle, kRight, kListPlural},     {kListPlural, kLeft, kListSingle},   {kListPlural, kRight, kListStage},
      {kListStage, kLeft, kListPlural},       {kListStage, kRight, kListRandom},   {kListRandom, kLeft, kListStage},
      {kListRandom, kRight, kListDirectory},  {kListDirectory, kLeft, kListRandom}, {kListDirectory, kRight, kListAll},
  };
  FrontDriver d({{"script/a.txt", Single("A")}});
  d.Ready<CTitle>(4);
  for (const Case& c : ring) {
    CTTaskManager* tasks = GetGameTaskManager();
    // The list is put in place directly instead of through the title, so that any mode can be the
    // starting point. Title, panel and old list must go first to leave slot 6 free and no leftover
    // panel.
    tasks->DeleteTask(4);
    tasks->DeleteTask(7);
    tasks->DeleteTask(6);
    tasks->AddTask(MakeScriptList(c.from), 6, 3, 3);
    d.Ready<CSelectScriptA_Base>(6);
    // Three frames of holding cover the step below and the arrow's tap, so the skip key is already
    // down when the arrow arrives.
    d.driver().Hold(kLeftCtrl, d.driver().FramesRun(), 3);
    d.Step(1);
    d.Tap(c.key);
    auto* list = Menu<CSelectScriptA_Base>(6);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->mode, c.to) << c.from << " " << c.key;
    // Lets the skip key's hold run out before the next case starts.
    d.Step(3);
  }
}

TEST(ScriptList, RandomDrawsAnotherPickOnEveryFiredArrowAndOffersOnlyVersionedSingles) {
  // Eight scripts, of which six qualify: one single has no version line and the other misfit is
  // versioned but plural. The list shows one item for all six records.
  Files files = {{"script/v1.txt", Single("Old")}, {"script/p.txt", "#Sorvane[Plural]\n#ScriptVersion[2]\n"}};
  for (int i = 0; i < 6; ++i)
    files.push_back({"script/r" + std::to_string(i) + ".txt", Single("R" + std::to_string(i), "#ScriptVersion[2]\n")});
  FrontDriver d(files);
  CSelectScriptA_Base* list = OpenList(d, 4);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->records.size(), 6u);
  EXPECT_EQ(ItemTexts(*list).size(), 1u);
  std::vector<std::string> picks;
  for (int i = 0; i < 8; ++i) {
    CSelectScriptB* panel = Menu<CSelectScriptB>(7);
    ASSERT_NE(panel, nullptr);
    // A fresh panel has 10 here, so finding 10 again after the arrow proves that the panel was
    // replaced and not just refilled.
    panel->perPage = -1;  // marks this panel
    d.Tap(kDown);
    panel = Menu<CSelectScriptB>(7);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->perPage, 10) << "a new panel after the fired arrow";
    EXPECT_EQ(panel->info.title.substr(0, 1), "R");
    picks.push_back(panel->info.title);
    d.Step(2);
  }
  // std::unique drops only neighbouring duplicates, hence the sort. A draw may repeat a title, so
  // the check asks for more than one distinct pick in eight, not for eight different ones.
  std::sort(picks.begin(), picks.end());
  EXPECT_GT(std::unique(picks.begin(), picks.end()) - picks.begin(), 1);
}

TEST(ScriptList, ADirectoryIsEnteredAndLeftAtTheSameRowAndCancelAtTheTopGoesToTheTitle) {
  FrontDriver d({{"script/a.txt", Single("A")}, {"script/b.txt", Single("B")}, {"script/sub/c.txt", Single("C")},
                 {"script/zz/d.txt", Single("D")}});
  // Title row 5 opens the directory list, which puts folders ahead of scripts.
  auto* list = dynamic_cast<CSelectScriptA_Dir*>(OpenList(d, 5));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->directory, "script");
  EXPECT_EQ(ItemTexts(*list), (std::vector<std::string>{"[DIR.] sub", "[DIR.] zz", "A", "B"}));
  EXPECT_EQ(Task(7), nullptr) << "no panel for a directory entry";
  d.Tap(kDown);
  EXPECT_EQ(list->row, 1);
  d.Step(2);
  d.Tap(kZ);
  auto* inner = d.Ready<CSelectScriptA_Dir>(6);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->directory, "script\\zz");
  EXPECT_EQ(inner->row, 0);
  // The inner list starts on a script, so unlike the folder entry it has a panel.
  EXPECT_EQ(Menu<CSelectScriptB>(7)->info.title, "D");
  d.Tap(kX);
  d.Step(1);
  auto* outer = d.Ready<CSelectScriptA_Dir>(6);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->directory, "script");
  // Leaving zz puts the cursor back on the row of zz. The remembered cursor is used up by this, so
  // the store is empty again at the top folder.
  EXPECT_EQ(outer->row, 1);
  EXPECT_TRUE(d.Memory().directoryCursors.empty());
  d.Tap(kX);
  d.Step(1);
  EXPECT_NE(Menu<CTitle>(4), nullptr);
  EXPECT_EQ(d.Memory().currentDirectory, "script");
}

// A headerSize below the default of 1004 makes a file whose header ends early.
std::string ReplayFile(const std::string& id, const std::string& name, int32_t score, const char* replayName,
                       size_t headerSize = 1004) {
  return ReplayFileBytes({.id = id, .name = name, .score = score, .replayName = replayName, .headerSize = headerSize});
}

TEST(ScriptPanel, ListsTheScriptsNumberedAndOtherReplaysAndNothingElse) {
  // The id ends in the script's file name and title, and it is what ties a replay to a script. A
  // file with the right name but the title Other in its id is left out.
  const std::string id = "sorvan010va.txtAlpha";
  Files files = {{"script/a.txt", Single("Alpha")},
                 {"replay/a_replay00.dat", ReplayFile(id, "ABCDEFGHIJ", 1234, "SeranA")},
                 {"replay/a_replay03.dat", ReplayFile(id, "Bo", 7, "")},
                 {"replay/a_replay04.dat", ReplayFile("sorvan010va.txtOther", "X", 1, "SeranA")},
                 {"replay/a_replay05.dat", ReplayFile(id, "Short", 1, "SeranA", 300)},
                 {"replay/a_replay06.dat", ReplayFile(std::string(512, 'a'), "NoZero", 1, "SeranA")},
                 {"replay/mine.dat", ReplayFile(id, "Mine", 5, nullptr)},
                 {"replay/junk.dat", "not a record file"}};
  FrontDriver d(files);
  ASSERT_NE(OpenList(d, 0), nullptr);
  CSelectScriptB* panel = FocusPanel(d);
  ASSERT_NE(panel, nullptr);
  const std::vector<std::string> lines = ItemTexts(*panel);
  // One line for normal play plus four replays: numbers 00, 03 and 05, and the user's own file
  // last.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], platform::Utf8ToSystem("通常Play"));
  // The name is cut to eight characters, ABCDEFGHIJ becoming ABCDEFGH, and the score is padded to
  // nine digits.
  EXPECT_EQ(lines[1], "No.00 ABCDEFGH 000001234 SeranA   (59.50fps) [2026/12/15 21:07]");
  EXPECT_EQ(lines[2], "No.03 Bo       000000007          (59.50fps) [2026/12/15 21:07]");
  // A short header reads as zero-filled past its end.
  EXPECT_EQ(lines[3], "No.05          000000000 SeranA   (0.00fps) [0/00/00 00:00]");
  EXPECT_EQ(lines[4], " User Mine     000000005          (59.50fps) [2026/12/15 21:07]");
  EXPECT_EQ(panel->replays[3].filePath, GetGameApp()->GetCurrentDirectory() + "replay\\mine.dat");
  EXPECT_TRUE(d.Boxes().empty());
}

TEST(ScriptPanel, NineReplaysGiveAnEmptySecondPageWhereOkDoesNothing) {
  const std::string id = "sorvan010va.txtAlpha";
  Files files = {{"script/a.txt", Single("Alpha")}};
  for (int i = 0; i < 9; ++i) files.push_back({"replay/a_replay0" + std::to_string(i) + ".dat", ReplayFile(id, "N", i, "")});
  FrontDriver d(files);
  ASSERT_NE(OpenList(d, 0), nullptr);
  CSelectScriptB* panel = FocusPanel(d);
  ASSERT_NE(panel, nullptr);
  // Nine replays and the normal play fill the first page exactly, and the panel still counts a
  // second page. That page has no rows, so OK has nothing to act on.
  EXPECT_EQ(panel->GetItems().size(), 10u);
  EXPECT_EQ(panel->pageCount, 2);
  d.Tap(kRight);
  EXPECT_EQ(panel->page, 1);
  EXPECT_EQ(panel->rowCount, 0);
  d.Step(2);
  d.Tap(kZ);
  EXPECT_EQ(panel->leaveCounter, 0);
  // Longer than the wait between an OK and its effect, so a start that was wrongly accepted would
  // show as a play at 1001 or a player select at 5.
  d.Step(4);
  EXPECT_EQ(Task(1001), nullptr);
  EXPECT_EQ(Task(5), nullptr);
}

TEST(ScriptPanel, CancelWithinTheLeaveFramesStartsNothingAndLeavesBack2Off) {
  FrontDriver d({{"script/a.txt", Single("Alpha")}});
  ASSERT_NE(OpenList(d, 0), nullptr);
  CSelectScriptB* panel = FocusPanel(d);
  ASSERT_NE(panel, nullptr);
  d.Tap(kZ);
  // OK only starts the countdown and switches the Back2 mode on. Cancel must undo both before the
  // countdown ends.
  EXPECT_EQ(panel->leaveCounter, 1);
  EXPECT_EQ(GetDirectGraphics()->IsBack2Mode(), 1);
  d.driver().Hold(kX, d.driver().FramesRun(), 1);
  d.Step(2);  // press, then the release while leaving
  EXPECT_EQ(panel->leaveCounter, 0);
  EXPECT_EQ(GetDirectGraphics()->IsBack2Mode(), 0);
  // Work counter 0 on the panel and 1 on the list mean that the focus is back on the list.
  EXPECT_EQ(panel->GetWorkCounter(), 0);
  EXPECT_EQ(Task(6)->GetWorkCounter(), 1);
  // Runs past the point where the cancelled start would have taken effect.
  d.Step(4);
  EXPECT_EQ(Task(1001), nullptr);
  EXPECT_EQ(Task(5), nullptr);
}

struct SkipCase {
  int32_t option;
  bool skipHeld;
  const char* remembered;  // the #Player text of the last choice
  bool toPlayerSelect;
};

TEST(ScriptPanel, ThePlayerSelectIsSkippedOnlyByTheOptionsKeyUnderTheSamePlayerText) {
  // Option 0 skips the select while the key is held, option 1 while it is not held, and option 2
  // does not skip either way. The script has no #Player line, so only an empty remembered text
  // matches; NULL or SERAN brings the select up even with the right key state.
  const std::vector<SkipCase> cases = {
      {0, true, "", false},      {0, false, "", true},     {1, false, "", false},   {1, true, "", true},
      {0, true, "NULL", true},   {1, false, "NULL", true}, {0, true, "SERAN", true}, {2, true, "", true},
      {2, false, "", true},
  };
  for (const SkipCase& c : cases) {
    FrontDriver d({{"script/a.txt", Single("Alpha")}, {"config.dat", testsupport::OptionConfigFile(c.option, 0)}});
    ASSERT_NE(OpenList(d, 0), nullptr);
    CSelectScriptB* panel = FocusPanel(d);
    ASSERT_NE(panel, nullptr);
    // Set after the panel has the focus and before OK, since the choice is made on the frame of
    // the OK.
    d.Memory().lastPlayerText = c.remembered;
    if (c.skipHeld) d.driver().Hold(kLeftCtrl, d.driver().FramesRun(), 3);
    d.Step(2);
    d.Tap(kZ);
    // The decision is visible at once, but the task it leads to appears only after the three
    // frames that follow.
    EXPECT_EQ(panel->toPlayerSelect, c.toPlayerSelect ? 1 : 0)
        << "option " << c.option << " held " << c.skipHeld << " remembered " << c.remembered;
    d.Step(3);
    EXPECT_EQ(Task(5) != nullptr, c.toPlayerSelect) << c.option << c.skipHeld << c.remembered;
    EXPECT_EQ(Task(1001) != nullptr, !c.toPlayerSelect) << c.option << c.skipHeld << c.remembered;
  }
}

// The text holds <dir> where the program's folder belongs, because that folder is known only at
// run time.
struct FailedStart {
  const char* name;
  Files files;
  std::string caption, text;  // UTF-8
};

TEST(ScriptPanel, AFailedPluralCheckGivesItsBoxOnceAndTheFocusBackToTheListOnBothPaths) {
  const std::string plural = "#Sorvane[Plural]\n#Title[P]\n#ScriptPathData\n";
  const std::vector<FailedStart> cases = {
      {"missing step", {{"script/p.txt", plural + "#ScriptPath[.\\boss.txt]\n#EndScriptPathData\n"}}, "ScriptError",
       "Script文件\n<dir>script\\boss.txt\n没有找到"},
      {"escaping step",
       {{"script/p.txt", plural + "#ScriptPath[..\\..\\..\\outside.txt]\n#EndScriptPathData\n"}},
       "ScriptError",
       "Script文件\n<dir>script\\..\\..\\outside.txt\n没有找到"},
      {"no SetLife",
       {{"script/p.txt", plural + "#ScriptPath[.\\boss.txt]\n#EndScriptPathData\n"},
        {"script/boss.txt", "script_enemy_main { }"}},
       "ScriptError",
       "SetLife未找到\n<dir>script\\boss.txt"},
  };
  for (const FailedStart& c : cases) {
    // The start is tried straight from the panel and again through the player select. Both must
    // end in the same state.
    for (bool throughSelect : {false, true}) {
      Files files = c.files;
      files.push_back({"config.dat", testsupport::OptionConfigFile(0, 0)});
      FrontDriver d(files);
      ASSERT_NE(OpenList(d, 2), nullptr) << c.name;
      CSelectScriptB* panel = FocusPanel(d);
      ASSERT_NE(panel, nullptr);
      // The names are noted before the start, because a start that succeeds releases the list's
      // textures. After a failed one they must still be found.
      const std::vector<std::string> listTextures = [] {
        std::vector<std::string> names;
        for (const MenuItem& item : Menu<CSelectScriptA_Base>(6)->GetItems()) names.push_back(item.textureName);
        return names;
      }();
      if (!throughSelect) {
        d.Memory().lastPlayerText = "";
        // Under option 0 the held key and the matching empty player text together skip the select.
        d.driver().Hold(kLeftCtrl, d.driver().FramesRun(), 3);
        d.Step(2);
        d.Tap(kZ);
        d.Step(3);
      } else {
        d.Tap(kZ);
        auto* select = d.Ready<CSelectPlayer>(5);
        ASSERT_NE(select, nullptr);
        d.Tap(kZ);
        d.Step(3);
      }
      std::string text = c.text;
      const std::string program = platform::SystemToUtf8(GetGameApp()->GetCurrentDirectory());
      // The 5 is the length of <dir>. The folder is converted to UTF-8 first, as the expected text
      // is UTF-8.
      text.replace(text.find("<dir>"), 5, program);
      ASSERT_EQ(d.Boxes().size(), 1u) << c.name;
      EXPECT_EQ(d.Boxes()[0].first, c.caption) << c.name;
      EXPECT_EQ(d.Boxes()[0].second, text) << c.name;
      EXPECT_EQ(Task(1001), nullptr) << c.name;
      // The same object has to be there still, not a new panel. It is shown without focus, while
      // the list beside it is both shown and working.
      ASSERT_EQ(Menu<CSelectScriptB>(7), panel) << c.name;
      EXPECT_EQ(panel->GetWorkCounter(), 0) << c.name << throughSelect;
      EXPECT_EQ(panel->GetRenderCounter(), 1) << c.name << throughSelect;
      EXPECT_EQ(Task(6)->GetWorkCounter(), 1) << c.name << throughSelect;
      EXPECT_EQ(Task(6)->GetRenderCounter(), 1) << c.name << throughSelect;
      for (const std::string& name : listTextures) EXPECT_NE(GetTextureManager()->FindTexture(name), nullptr);
    }
  }
}

TEST(ScriptPanel, AListedReplayWithDamagedKeyDataGivesItsBoxOnceAndTheFocusBackToTheList) {
  ReplayContents damaged;
  damaged.replayId = "sorvan010va.txtAlpha";
  damaged.name = "BAD";
  damaged.stages[0].present = 1;
  // Five bytes pass the listing, which does not look at the key data, and fail only when the play
  // is about to start.
  damaged.stages[0].keyData = {1, 2, 3, 4, 5};  // shorter than any key-data block
  damaged.stages[0].keyDataSize = 5;
  const std::vector<uint8_t> bytes = BuildReplayFile(damaged).BuildImage();
  FrontDriver d({{"script/a.txt", Single("Alpha")}, {"replay/a_replay00.dat", std::string(bytes.begin(), bytes.end())}});
  ASSERT_NE(OpenList(d, 0), nullptr);
  CSelectScriptB* panel = FocusPanel(d);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->GetItems().size(), 2u);
  d.Tap(kDown);
  d.Step(2);
  d.Tap(kZ);
  // A replay goes to the play without asking for a player.
  EXPECT_EQ(panel->toPlayerSelect, 0);
  d.Step(3);
  ASSERT_EQ(d.Boxes().size(), 1u);
  // Only the start of the message is compared, so the detail after the first line may vary.
  EXPECT_EQ(d.Boxes()[0].second.substr(0, std::strlen("Replay文件已损坏\n")), "Replay文件已损坏\n");
  EXPECT_EQ(Task(1001), nullptr);
  ASSERT_EQ(Menu<CSelectScriptB>(7), panel);
  EXPECT_EQ(panel->GetWorkCounter(), 0);
  EXPECT_EQ(panel->GetRenderCounter(), 1);
  EXPECT_EQ(Task(6)->GetWorkCounter(), 1);
  EXPECT_EQ(Task(6)->GetRenderCounter(), 1);
  EXPECT_EQ(GetDirectGraphics()->IsBack2Mode(), 0);
}

TEST(ScriptPanel, AStartLeavesTheSceneWithTheScriptsPathsAndTheListSuspended) {
  // The script lies in a subfolder so that the path given to the scene can be seen to keep its
  // folders.
  FrontDriver d({{"script/sub/stage.txt", "#Sorvane[Stage]\n#Title[St]\n#BGM[.\\m.ogg]\n"},
                 {"config.dat", testsupport::OptionConfigFile(0, 0)}});
  ASSERT_NE(OpenList(d, 3), nullptr);
  ASSERT_NE(FocusPanel(d), nullptr);
  std::vector<std::string> shownTextures;
  for (const MenuItem& item : Menu<CSelectScriptA_Base>(6)->GetItems()) shownTextures.push_back(item.textureName);
  ASSERT_FALSE(shownTextures.empty());
  for (const std::string& name : shownTextures) ASSERT_NE(GetTextureManager()->FindTexture(name), nullptr) << name;
  d.Tap(kZ);
  ASSERT_NE(d.Ready<CSelectPlayer>(5), nullptr);
  // While the player select is up, the list and the panel stay alive but are not drawn.
  EXPECT_EQ(Task(6)->GetRenderCounter(), 0);
  EXPECT_EQ(Task(7)->GetRenderCounter(), 0);
  d.Tap(kZ);
  d.Step(2);
  ASSERT_NE(Task(5), nullptr);
  d.Step(1);  // the third frame after OK: the choice, and the panel starts the play
  EXPECT_EQ(Task(5), nullptr);
  CSTGSystem* scene = GetSTGSystem();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetScriptPath(), "script\\sub\\stage.txt");
  EXPECT_EQ(scene->stageScriptFlag, 1);
  // The panel ends with the start, but the list stays as a suspended task with both counters at 0,
  // which is what allows a return to it. Its item textures are released for the duration of the
  // play.
  EXPECT_EQ(Task(7), nullptr);
  auto* list = Menu<CSelectScriptA_Base>(6);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetRenderCounter(), 0);
  EXPECT_EQ(list->GetWorkCounter(), 0);
  for (const std::string& name : shownTextures) EXPECT_EQ(GetTextureManager()->FindTexture(name), nullptr) << name;
  // The OK was given without moving the cursor, so this is the player the select starts on, now
  // remembered for the next start.
  EXPECT_EQ(d.Memory().lastPlayer.replayName, "SeranA");
}

}  // namespace
}  // namespace fronttest
