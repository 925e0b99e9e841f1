// The debug window's model without a display: its pages, lists, messages and layout.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/window.h"
#include "stg/debug/debug_window.h"
#include "stg/debug/report_list.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;
// Ends with the separator, so stripping it from a script path leaves a relative path without a
// leading backslash.
const std::string kDir = "C:\\Game\\";

// Services with a fixed table of textures in place of the game's. A name missing from the table
// counts as not loaded, and the texture page then lists no row for it.
CSTGDebugWindow::Services TestServices(std::vector<LoadedResourceList::Entry> loaded = {}) {
  CSTGDebugWindow::Services services;
  services.programDirectory = kDir;
  // Static because the lambda below is called long after this function has returned; it uses the
  // table without capturing it.
  static const std::map<std::string, std::pair<int32_t, int32_t>> sizes = {
      {"img\\boss.png", {256, 128}}, {"BACK3", {1024, 512}}, {std::string(300, 'p'), {8, 8}}};
  services.textureSize = [](const std::string& name, int32_t* width, int32_t* height) {
    auto it = sizes.find(name);
    if (it == sizes.end()) return false;
    *width = it->second.first;
    *height = it->second.second;
    return true;
  };
  services.loadedResources = std::move(loaded);
  return services;
}

TEST(DebugWindowModel, InfoRowsFollowTheirRowsAndTheBoundOfTheList) {
  CSTGDebugWindow window(TestServices());
  struct Call {
    // 64 bits wide, because a script's row has 2 added to it: 2147483647 becomes 2147483649 and is
    // turned away, where 32 bits would overflow.
    int64_t row;
    std::string key, value;
    bool changes;
  };
  // Rows as the scene and OutputDebugString hand them over (a script's row r is list row r + 2).
  const std::vector<Call> calls = {
      {0, "fps", "(60.00)", true}, {1, "shots", "3", true}, {7, "k", "v", true},  // rows 2..6 empty
      {-1, "x", "y", false},       {1024, "x", "y", false}, {int64_t(2147483647) + 2, "x", "y", false},
      {1023, "last", "z", true},   {7, "k", "v", false},  // unchanged
  };
  for (const Call& c : calls) {
    // The revision must move exactly when the content does, so both a row out of range and a
    // repeated text have to leave it alone.
    const uint64_t before = window.GetRevision();
    window.SetInfo(c.row, c.key, c.value);
    EXPECT_EQ(window.GetRevision() != before, c.changes) << c.row;
  }
  const ReportList& list = window.GetInfoWindow().GetList();
  // Setting row 1023, the highest allowed, made all the rows below it; row 1024 was refused and
  // added nothing.
  ASSERT_EQ(list.rows.size(), 1024u);
  EXPECT_EQ(list.rows[0], (std::vector<std::string>{"fps", "(60.00)"}));
  EXPECT_EQ(list.rows[1], (std::vector<std::string>{"shots", "3"}));
  // Created as a side effect of setting row 7, with one empty cell for each column.
  for (int r = 2; r < 7; ++r) EXPECT_EQ(list.rows[r], (std::vector<std::string>{"", ""})) << r;
  EXPECT_EQ(list.rows[7], (std::vector<std::string>{"k", "v"}));
  EXPECT_EQ(list.rows[1023], (std::vector<std::string>{"last", "z"}));
  ASSERT_EQ(list.columns.size(), 2u);
  EXPECT_EQ(list.columns[0].title, "Info");
  EXPECT_EQ(list.columns[0].width, 160);
  EXPECT_EQ(list.columns[1].title, "Data");
  EXPECT_EQ(list.columns[1].width, 460);

  window.SetInfoNumber(2, "n", 1.5);
  // The number is written out in full with six decimals and no exponent, 308 characters here, so
  // its text must not be cut to a short fixed length.
  window.SetInfoNumber(3, "big", 1e300);
  EXPECT_EQ(list.rows[2][1], "1.500000");
  EXPECT_EQ(list.rows[3][1].size(), 301u + 7u);  // 301 digits, the point and six decimals
  EXPECT_EQ(list.rows[3][1].substr(0, 2), "10");
}

TEST(DebugWindowModel, ResourceListsAddRemoveAndClear) {
  CSTGDebugWindow window(TestServices());
  const std::string longPath(300, 'p');
  struct Step {
    enum Op { kAdd, kRemove, kRemoveScript, kClear } op;
    int32_t kind;
    std::string path;
  };
  // Three textures, two sounds and three scripts get listed, and one of each is removed again. The
  // empty path, the repeated paths, the unloaded texture and kind 3 leave no row.
  const std::vector<Step> steps = {
      {Step::kAdd, 0, "img\\boss.png"},
      {Step::kAdd, 0, "BACK3"},
      {Step::kAdd, 0, "img\\none.png"},  // no texture: no row
      {Step::kAdd, 0, "img\\boss.png"},  // listed already
      {Step::kAdd, 0, longPath},
      {Step::kAdd, 0, longPath},  // a whole-text match, however long
      {Step::kAdd, 1, "bgm\\a.ogg"},
      {Step::kAdd, 1, "se\\b.wav"},
      {Step::kAdd, 2, kDir + "script\\boss.txt"},
      {Step::kAdd, 2, "D:\\x" + kDir + "y.txt"},  // the directory in the middle: kept whole
      {Step::kAdd, 2, ""},
      {Step::kAdd, 2, "script\\boss.txt"},  // the same script once stripped
      {Step::kAdd, 2, kDir + "pack.dat|stage.txt"},
      {Step::kAdd, 3, "x"},
      {Step::kRemove, 0, longPath},
      {Step::kRemove, 0, "img\\unlisted.png"},
      {Step::kRemove, 1, "bgm\\a.ogg"},
      {Step::kRemoveScript, 2, kDir + "pack.dat|stage.txt"},
  };
  for (const Step& s : steps) {
    switch (s.op) {
      case Step::kAdd: window.AddResource(s.kind, s.path); break;
      case Step::kRemove: window.RemoveResource(s.kind, s.path); break;
      // Takes the full path though the row holds the stripped one, so removal has to strip the
      // program directory just as adding does; otherwise the pack.dat row would stay.
      case Step::kRemoveScript: window.RemoveScript(s.path); break;
      case Step::kClear: window.ClearResourceLists(); break;
    }
  }
  EXPECT_EQ(window.GetTextureWindow().GetList().rows,
            (Rows{{"img\\boss.png", "256", "128"}, {"BACK3", "1024", "512"}}));
  EXPECT_EQ(window.GetSoundWindow().GetList().rows, (Rows{{"se\\b.wav"}}));
  // The second path contains the program directory but does not begin with it, which is why it is
  // still whole.
  EXPECT_EQ(window.GetScriptWindow().GetList().rows, (Rows{{"script\\boss.txt"}, {"D:\\x" + kDir + "y.txt"}}));

  window.AddLog("line");
  window.SetInfo(0, "fps", "1");
  // Only the three resource pages are emptied; the log line and the info row written just before
  // must survive.
  window.ClearResourceLists();
  EXPECT_TRUE(window.GetTextureWindow().GetList().rows.empty());
  EXPECT_TRUE(window.GetSoundWindow().GetList().rows.empty());
  EXPECT_TRUE(window.GetScriptWindow().GetList().rows.empty());
  EXPECT_EQ(window.GetLogWindow().GetText(), "line\r\n");
  EXPECT_EQ(window.GetInfoWindow().GetList().rows.size(), 1u);
}

TEST(DebugWindowModel, OpeningListsTheStillLoadedTexturesAndTheSoundsButNoScript) {
  // The entries go to their pages in the order given, with the size looked up again on opening.
  // That drops the deleted texture, and the second BACK3 adds no row. The entry of kind 2 is
  // passed over, so the script page starts empty.
  CSTGDebugWindow window(TestServices({{0, "BACK3"},
                                       {1, "se\\a.wav"},
                                       {0, "img\\deleted.png"},  // no longer loaded
                                       {2, "script\\x.txt"},
                                       {0, "img\\boss.png"},
                                       {0, "BACK3"}}));
  EXPECT_EQ(window.GetTextureWindow().GetList().rows, (Rows{{"BACK3", "1024", "512"}, {"img\\boss.png", "256", "128"}}));
  EXPECT_EQ(window.GetSoundWindow().GetList().rows, (Rows{{"se\\a.wav"}}));
  EXPECT_TRUE(window.GetScriptWindow().GetList().rows.empty());
  EXPECT_TRUE(window.IsVisible());
  EXPECT_EQ(window.GetShownPage(), CSTGDebugWindow::kLogPage);
  const char* titles[] = {"Log", "Info", "Texture", "Sound", "Script"};
  ASSERT_EQ(window.GetReport().GetPageCount(), 5);
  // The titles' order is also the page numbering that ShowPage and the report's calls use.
  for (int page = 0; page < 5; ++page) EXPECT_EQ(window.GetReport().GetPageTitle(page), titles[page]);
  EXPECT_EQ(window.GetReport().GetColumnTitle(CSTGDebugWindow::kTexturePage, 2), "Height");
  EXPECT_EQ(window.GetReport().GetColumnWidth(CSTGDebugWindow::kTexturePage, 1), 64);
  EXPECT_EQ(window.GetReport().GetColumnWidth(CSTGDebugWindow::kScriptPage, 0), 320);
}

TEST(DebugWindowModel, PagesAndMessages) {
  CSTGDebugWindow window(TestServices());
  // An index outside 0 to 4 leaves no page shown, reported as -1, and does not keep the previous
  // page. The loop ends in that state, so the notification further down has to bring page 3 up
  // itself.
  for (int32_t index : {0, 1, 2, 3, 4, 7, -1}) {
    window.ShowPage(index);
    EXPECT_EQ(window.GetShownPage(), index >= 0 && index <= 4 ? index : -1) << index;
  }
  struct Hider {
    uint32_t message;
    platform::WPARAM wparam;
  };
  for (const Hider& h : {Hider{platform::WM_COMMAND, 2}, Hider{platform::WM_CLOSE, 0},
                         Hider{platform::WM_KEYDOWN, platform::VK_ESCAPE}}) {
    // Each message hides the window, so it is shown again before the next one; otherwise the later
    // cases would pass without doing anything.
    window.Show();
    EXPECT_EQ(window.WindowProcedure(nullptr, h.message, h.wparam, 0), 0);
    EXPECT_FALSE(window.IsVisible()) << h.message;
  }
  // The same two messages with other parameters: neither another key nor command 1 may hide the
  // window.
  window.Show();
  window.WindowProcedure(nullptr, platform::WM_KEYDOWN, 'A', 0);
  window.WindowProcedure(nullptr, platform::WM_COMMAND, 1, 0);
  EXPECT_TRUE(window.IsVisible());

  // The message carries the address of this local structure, so it has to stay alive during the
  // call. It is changed and sent again below.
  CSTGDebugWindow::TabNotify notify{CSTGDebugWindow::kTabControlId, CSTGDebugWindow::kSelectionChanged, 3};
  window.WindowProcedure(nullptr, platform::WM_NOTIFY, CSTGDebugWindow::kTabControlId,
                         reinterpret_cast<platform::LPARAM>(&notify));
  EXPECT_EQ(window.GetShownPage(), 3);
  // With a code other than kSelectionChanged the selected field must be ignored, so page 3 stays
  // although the field says 1.
  notify.code = 0;  // another notification
  notify.selected = 1;
  window.WindowProcedure(nullptr, platform::WM_NOTIFY, CSTGDebugWindow::kTabControlId,
                         reinterpret_cast<platform::LPARAM>(&notify));
  EXPECT_EQ(window.GetShownPage(), 3);

  // The new client size, width in the low word and height in the high one. The tabs then end at
  // 300 - 8 = 292 and 500 - 28 = 472, and the status strip takes the bottom 20 pixels.
  window.WindowProcedure(nullptr, platform::WM_SIZE, 0, platform::MakeLParam(300, 500));
  const DebugWindowLayout& layout = window.GetLayout();
  EXPECT_EQ(layout.tabArea, (LayoutRect{8, 4, 292, 472}));
  EXPECT_EQ(layout.statusStrip, (LayoutRect{0, 480, 300, 500}));
}

TEST(DebugWindowLayoutTest, ThePageFillsTheTabsDisplayAreaLessItsMargins) {
  struct Case {
    int32_t width, height, strip;
    LayoutRect tabs, display, page;
  };
  // For 200 by 400 the tabs end at 192 and 372. The display area lies 2 inside them and below the
  // strip, so its top is 4 + 2 + 18 = 24, and the page stops 16 short of its right edge and 32
  // short of its bottom. At 10 by 20 the right edge would be 2 and the bottom -8, so the
  // rectangles shrink to nothing at (8, 4).
  const Case cases[] = {
      {200, 400, 18, {8, 4, 192, 372}, {10, 24, 190, 370}, {10, 24, 174, 338}},
      {300, 500, 18, {8, 4, 292, 472}, {10, 24, 290, 470}, {10, 24, 274, 438}},
      {200, 400, 0, {8, 4, 192, 372}, {10, 6, 190, 370}, {10, 6, 174, 338}},
      {10, 20, 18, {8, 4, 8, 4}, {8, 4, 8, 4}, {8, 4, 8, 4}},  // too small: nothing below 0
  };
  for (const Case& c : cases) {
    const DebugWindowLayout layout = ComputeDebugWindowLayout(c.width, c.height, c.strip);
    EXPECT_EQ(layout.tabArea, c.tabs) << c.width << "x" << c.height;
    EXPECT_EQ(layout.displayArea, c.display) << c.width << "x" << c.height;
    EXPECT_EQ(layout.page, c.page) << c.width << "x" << c.height;
  }
}

TEST(DebugWindowModel, TheLogAppendsLinesAndKeepsItsNewestMebibyte) {
  CSTGDebugWindow window(TestServices());
  const std::string loaded = platform::Utf8ToSystem("读取了Texture[img\\a.png]");
  window.AddLog(loaded);
  window.AddLog("");
  // An empty text still makes a line of its own, just a CR LF.
  EXPECT_EQ(window.GetLogWindow().GetText(), loaded + "\r\n\r\n");
  EXPECT_EQ(window.GetReport().GetLineCount(CSTGDebugWindow::kLogPage), 2);
  EXPECT_EQ(window.GetLogWindow().GetLines()[0], loaded);
  // The view reads the display form.
  EXPECT_EQ(window.GetReport().GetLine(CSTGDebugWindow::kLogPage, 0), "读取了Texture[img\\a.png]");
  // The number of the first line still held, which is also how many have been dropped; 0 as long
  // as the log fits.
  EXPECT_EQ(window.GetReport().GetFirstLineNumber(CSTGDebugWindow::kLogPage), 0u);

  // 1,100 lines of 1,000 bytes plus CR LF: the oldest whole lines go.
  for (int i = 0; i < 1100; ++i) window.AddLog(std::to_string(i % 10) + std::string(999, 'x'));
  const std::string& text = window.GetLogWindow().GetText();
  EXPECT_LE(text.size(), CSTGDebugWindow::LogWindow::kLimit);
  // Each remaining line takes 1,002 bytes, so a remainder would mean that a line was cut in part
  // or that one of the two short lines at the start survived. A mebibyte has room for 1,046 such
  // lines.
  EXPECT_EQ(text.size() % 1002, 0u);
  EXPECT_EQ(text.substr(text.size() - 1002, 1), "9");  // the newest line stays
  EXPECT_EQ(window.GetLogWindow().GetLines().size(), text.size() / 1002);
  // Every line is either still there or counted as dropped; the display lines follow.
  EXPECT_EQ(window.GetReport().GetFirstLineNumber(CSTGDebugWindow::kLogPage) + window.GetLogWindow().GetLines().size(), 1102u);
  EXPECT_EQ(window.GetLogWindow().GetDisplayLines().size(), window.GetLogWindow().GetLines().size());
  EXPECT_EQ(window.GetReport().GetLine(CSTGDebugWindow::kLogPage, window.GetReport().GetLineCount(CSTGDebugWindow::kLogPage) - 1),
            "9" + std::string(999, 'x'));

  // One line longer than the limit is cut at a character: 0xB6 0xC1 is one double-byte character.
  std::string huge(CSTGDebugWindow::LogWindow::kLimit - 3, 'a');
  // CR LF needs two of the last three bytes, which leaves one for a character of two. The cut
  // therefore falls before the character, and the log ends one byte under its limit.
  huge += "\xB6\xC1" "tail";
  window.AddLog(huge);
  // The earlier lines are gone as well, since this one line fills the log.
  EXPECT_EQ(window.GetLogWindow().GetText(), std::string(CSTGDebugWindow::LogWindow::kLimit - 3, 'a') + "\r\n");
  EXPECT_EQ(window.GetReport().GetLine(CSTGDebugWindow::kLogPage, 0), std::string(CSTGDebugWindow::LogWindow::kLimit - 3, 'a'));
}

TEST(DebugWindowModel, TextsKeepTheirBytesAndShowTheirDisplayFormsWhoseCharactersTheFontGets) {
  CSTGDebugWindow window(TestServices());
  // A reference to the window's live set, so the checks below see it grow without fetching it
  // again.
  const platform::CodePointSet& used = window.GetCodePoints();
  // The window's own texts are in the set from the start.
  for (const char32_t c : {U'S', U'デ', U'读', U'删', U'现', U'：', U'\u3000', U'弹', U'\uFFFD'}) {
    EXPECT_TRUE(used.Contains(c)) << static_cast<uint32_t>(c);
  }
  struct Case {
    std::string bytes;    // as the scene hands it over
    std::string display;  // what the view shows
    char32_t added;       // a character it brings
  };
  // The second literal is split after the escape because a and b are hex digits and would
  // otherwise be read as part of it.
  const Case cases[] = {
      {platform::Utf8ToSystem("鬱"), "鬱", U'鬱'},
      {"\xFF" "ab", "\xEF\xBF\xBD" "ab", U'b'},  // an undecodable byte shows as U+FFFD, the rest still shows
      {platform::Utf8ToSystem("黴菌 1.5"), "黴菌 1.5", U'菌'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    // Taken before the text is set, as each case brings at least one character that the set lacks
    // and so must raise it.
    const uint64_t revision = used.GetRevision();
    window.SetInfo(2, "key", c.bytes);
    // The list keeps the bytes exactly as given, even an undecodable one; only the report's cell
    // below holds the converted text.
    EXPECT_EQ(window.GetInfoWindow().GetList().rows[2][1], c.bytes);
    EXPECT_EQ(window.GetReport().GetCell(CSTGDebugWindow::kInfoPage, 2, 1), c.display);
    EXPECT_EQ(window.GetReport().GetCell(CSTGDebugWindow::kInfoPage, 2, 0), "key");
    EXPECT_TRUE(used.Contains(c.added));
    EXPECT_GT(used.GetRevision(), revision);
    window.AddLog(c.bytes);
    EXPECT_EQ(window.GetReport().GetLine(CSTGDebugWindow::kLogPage, window.GetReport().GetLineCount(CSTGDebugWindow::kLogPage) - 1), c.display);
  }
  // Characters already there change nothing.
  const uint64_t revision = used.GetRevision();
  // Both characters came in with the first and third cases and the key is known too, so a new row
  // alone must not raise the revision.
  window.SetInfo(3, "key", platform::Utf8ToSystem("鬱菌"));
  EXPECT_EQ(used.GetRevision(), revision);
  // A removed row takes its display form along.
  window.AddResource(0, "img\\boss.png");
  window.AddResource(0, "BACK3");
  // Row 0 goes from the stored rows and the display rows together. If only one of them shrank, the
  // report would show the removed path beside the data of BACK3.
  window.RemoveResource(0, "img\\boss.png");
  EXPECT_EQ(window.GetReport().GetCell(CSTGDebugWindow::kTexturePage, 0, 0), "BACK3");
  EXPECT_EQ(window.GetReport().GetCell(CSTGDebugWindow::kTexturePage, 0, 1), "1024");
  EXPECT_EQ(window.GetReport().GetRowCount(CSTGDebugWindow::kTexturePage), 1);
}

TEST(ReportListTest, RowsAppendUpToTheirBoundAndFindMatchesWholeCells) {
  ReportList list;
  list.maxRows = 4;
  ListInsertColumn(list, 100, 0, "A");
  ListInsertColumn(list, 50, 5, "B");  // past the end: appended
  ListInsertColumn(list, 20, 0, "Z");  // before both
  ASSERT_EQ(list.columns.size(), 3u);
  EXPECT_EQ(list.columns[0].title, "Z");
  EXPECT_EQ(list.columns[2].title, "B");
  // Makes rows 0 to 2 at once and reports a change; the two rows before it get empty cells.
  EXPECT_TRUE(ListSetItemText(list, 2, 1, "x"));
  EXPECT_FALSE(ListSetItemText(list, 2, 1, "x"));  // unchanged
  // Row 4 is the first beyond maxRows and column 3 the first beyond the three columns. Both calls
  // must be refused without adding rows, so the count stays at 3.
  EXPECT_FALSE(ListSetItemText(list, 4, 0, "y"));
  EXPECT_FALSE(ListSetItemText(list, 0, 3, "y"));
  EXPECT_EQ(list.rows.size(), 3u);
  EXPECT_EQ(ListFindRow(list, 1, "x"), 2);
  EXPECT_EQ(ListFindRow(list, 1, "xx"), -1);
  // The empty text is a match like any other, and the first row that has it is returned: row 0,
  // made when row 2 was set.
  EXPECT_EQ(ListFindRow(list, 1, ""), 0);
  list.selectedRow = 2;
  // Deleting a row above the selected one moves the selection from 2 to 1, so it stays on the row
  // holding "x".
  ListDeleteRow(list, 0);
  EXPECT_EQ(list.selectedRow, 1);
  EXPECT_EQ(ListFindRow(list, 1, "x"), 1);
  ListDeleteRow(list, 1);
  // The selected row itself was deleted, so nothing is selected; the selection does not pass to a
  // neighbour.
  EXPECT_EQ(list.selectedRow, -1);
  // A row that does not exist is ignored, and the one remaining row stays.
  ListDeleteRow(list, 9);
  EXPECT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.displayRows.size(), 1u);
  // A selection names a row of the list or none.
  ListSelectRow(list, 0);
  EXPECT_EQ(list.selectedRow, 0);
  // The list has only row 0 now, so this clears the selection and does not keep the old one.
  ListSelectRow(list, 1);
  EXPECT_EQ(list.selectedRow, -1);
  // Selected again so that the check after ListDeleteAllRows shows the selection being cleared and
  // not merely still empty.
  ListSelectRow(list, 0);
  ListDeleteAllRows(list);
  EXPECT_EQ(list.selectedRow, -1);
  EXPECT_TRUE(list.displayRows.empty());
}

}  // namespace
