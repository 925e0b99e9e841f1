// What the script lists draw, for every kind of list: the dimmed backdrop, the heading with the mode
// and page, the directory line of the directory list, ten titles a page sliding into place (directory
// entries in red), the highlight, and the key hints while the list has the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/file/string_util.h"
#include "platform/codepage.h"
#include "tests/front/front_driver.h"
#include "tests/front/menu_drawing.h"
#include "tests/graphics/image_fixtures.h"

namespace fronttest {
namespace {

constexpr uint32_t kBackdropColour = 0xFFC08040;

std::string Script(const char* kind, const std::string& title, const std::string& extra = "") {
  return std::string("#Sorvane[") + kind + "]\n#Title[" + title + "]\n" + extra +
         "script_enemy_main { @Initialize { SetLife(100); } }\n";
}

// Seven Single scripts (one of version 2, for Random), two Plural, one Stage, and one Single script in
// a sub-directory: eleven in all.
std::vector<std::pair<std::string, std::string>> Catalogue() {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 1; i <= 7; ++i)
    files.push_back({Format("script/a%02d.txt", i),
                     Script("Single", Format("Single %d", i), i == 3 ? "#ScriptVersion[2]\n" : "")});
  files.push_back({"script/a08.txt", Script("Plural", "Plural 8")});
  files.push_back({"script/a09.txt", Script("Plural", "Plural 9")});
  files.push_back({"script/a10.txt", Script("Stage", "Stage 10")});
  files.push_back({"script/sub/b1.txt", Script("Single", "Sub single")});
  const std::vector<unsigned char> tga = sorvane_test::MakeTga(640, 480, std::vector<uint32_t>(640 * 480, kBackdropColour));
  files.push_back({"img/Menu01.png", std::string(tga.begin(), tga.end())});
  return files;
}

struct Shown {
  std::string title;
  bool directory = false;
};

std::vector<Shown> Singles(int from, int to) {
  std::vector<Shown> out;
  for (int i = from; i <= to; ++i) out.push_back({Format("Single %d", i)});
  return out;
}

struct ListCase {
  const char* name;
  int32_t mode;
  const char* modeName;
  bool nextPage;      // right arrow: the second page
  bool panelFocused;  // OK: the list no longer works
  std::vector<Shown> items;  // of the page shown
  int pages;
  int cursor;
};

std::vector<ListCase> Cases() {
  std::vector<Shown> all = Singles(1, 7);
  all.insert(all.end(), {{"Plural 8"}, {"Plural 9"}, {"Stage 10"}});
  std::vector<Shown> singles = Singles(1, 7);
  singles.push_back({"Sub single"});
  std::vector<Shown> directory = {{"[DIR.] sub", true}};
  directory.insert(directory.end(), all.begin(), all.begin() + 9);
  return {
      {"All", kListAll, "All", false, false, all, 2, 1},
      {"All, second page", kListAll, "All", true, false, {{"Sub single"}}, 2, 0},
      {"All, the panel has the focus", kListAll, "All", false, true, all, 2, 3},
      {"Single", kListSingle, "Single", false, false, singles, 1, 7},
      {"Plural", kListPlural, "Plural", false, false, {{"Plural 8"}, {"Plural 9"}}, 1, 1},
      {"Stage", kListStage, "Stage", false, false, {{"Stage 10"}}, 1, 0},
      {"Random", kListRandom, "Random", false, false, {{platform::Utf8ToSystem("随机播放")}}, 1, 0},
      {"Directory", kListDirectory, "Directory", false, false, directory, 2, 1},
  };
}

TEST(ScriptListDrawing, EveryListDrawsBackdropHeadingTitlesHighlightAndKeyHintsInTheirPlaces) {
  FrontDriver d(Catalogue());
  ASSERT_NE(OpenList(d, 0), nullptr);
  for (const ListCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The list of the mode in place of the last one, as a mode change makes it.
    CTaskManager* tasks = GetGameTaskManager();
    tasks->DeleteTask(7);
    tasks->DeleteTask(6);
    tasks->AddTask(MakeScriptList(c.mode), 6, 3, 3);
    CSelectScriptA_Base* list = d.Ready<CSelectScriptA_Base>(6);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 20 && list->page != (c.nextPage ? 1 : 0); ++i) {
      d.Tap(kRight);
      d.Step(2);  // a key pressed again right after its release reads as held
    }
    for (int i = 0; i < 20 && list->row != c.cursor; ++i) {
      d.Tap(kDown);
      d.Step(2);
    }
    d.Step(30);  // every item in place
    if (c.panelFocused) {
      ASSERT_NE(FocusPanel(d), nullptr);
    }
    ASSERT_EQ(list->row, c.cursor);
    ASSERT_EQ(list->page, c.nextPage ? 1 : 0);
    const bool working = !c.panelFocused;
    ASSERT_EQ(list->IsWorking(), working);

    MenuDrawing m;
    std::vector<Expected> expected = {
        m.Picture("img\\Menu01.png", {0, 0, 640, 480}, {0, 0, 640, 480}, 0x80FFFFFF, 0.5f, kLinear),
        m.Line({Format(platform::Utf8ToSystem("选择角色文件(%s: %d/%d)").c_str(), c.modeName, list->page + 1, c.pages),
                20, kUsual},
               32, 8)};
    if (c.mode == kListDirectory) expected.push_back(m.Line({"script", 12, kRed}, 32, 28));
    for (size_t i = 0; i < c.items.size(); ++i)
      expected.push_back(m.Texture({c.items[i].title, 16, c.items[i].directory ? kRed : kUsual}, 32,
                                   48 + 18 * static_cast<int>(i), working ? 0xC0FFFFFF : 0x80FFFFFF));
    const uint32_t h = static_cast<uint32_t>(list->highlightAlpha);
    const Shown& at = c.items[static_cast<size_t>(c.cursor)];
    expected.push_back(m.Texture({at.title, 16, at.directory ? kRed : kUsual}, 32, 48 + 18 * c.cursor,
                                 working ? 0xFF000000 | h << 16 | h << 8 | h : 0xFF808080, 2));
    if (working) {  // after the highlight, still adding
      expected.push_back(m.Line({platform::Utf8ToSystem("←·→         ： Next Page"), 12, kCyan}, 16, 448, 0xFFFFFFFF, 2));
      expected.push_back(
          m.Line({platform::Utf8ToSystem("←·→ ＋ Skip ： Change Script Type"), 12, kCyan}, 16, 462, 0xFFFFFFFF, 2));
    }
    const auto drawn = testsupport::RecordQuads(m.device(), [&] { list->Render(); });
    EXPECT_TRUE(m.UsualColourIsBack());
    m.Check(drawn, expected);
  }
}

TEST(ScriptListDrawing, TheUserSeesTheDimmedBackdropTheHighlightedTitleAndTheKeyHints) {
  FrontDriver d(Catalogue());
  CSelectScriptA_Base* list = OpenList(d, 0);
  ASSERT_NE(list, nullptr);
  d.Step(30);
  d.driver().Hold(kDown, d.driver().FramesRun(), 6);  // the highlight at full strength while held
  d.Step(4);
  ASSERT_EQ(list->row, 1);
  const Picture p{d.driver().ReadPicture()};
  ASSERT_EQ(p.argb.size(), 640u * 480u);
  // The backdrop at half strength where nothing else lies.
  const uint32_t half = p.At(600, 40);
  EXPECT_NEAR(Picture::Red(half), 0x60, 3);
  EXPECT_NEAR(Picture::Green(half), 0x40, 3);
  EXPECT_NEAR(Picture::Blue(half), 0x20, 3);
  // The cursor's title saturates; the others show.
  for (int row = 0; row < 10; ++row) {
    const int top = 48 + 18 * row;
    const int brightest = p.BrightestGreen(32, top, 160, top + 18);
    if (row == 1) {
      EXPECT_GE(brightest, 250) << "row " << row;
    } else {
      EXPECT_GE(brightest, 140) << "row " << row << " is not shown";
      EXPECT_LE(brightest, 215) << "row " << row;
    }
  }
  // The two key hints, their letters cyan towards the bottom.
  for (int top : {448, 462}) {
    EXPECT_GT(p.CountDiffering(16, top, 300, top + 12, half), 30) << top;
    int cyan = 0;
    for (int y = top + 6; y < top + 12; ++y)
      for (int x = 16; x < 300; ++x) {
        const uint32_t c = p.At(x, y);
        if (Picture::Green(c) > 180 && Picture::Blue(c) > 180) cyan = std::max(cyan, Picture::Green(c) - Picture::Red(c));
      }
    EXPECT_GT(cyan, 60) << "no cyan in the hint at " << top;
  }
}

}  // namespace
}  // namespace fronttest
