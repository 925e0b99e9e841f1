// What the detail panel draws: the script's picture (white beside the working list, grey while the
// panel has the focus, never in Random mode), its name, type and wrapped description while the list
// has the focus, and with the focus its lines, highlight and the key hints of the skip option.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/file/string_util.h"
#include "platform/codepage.h"
#include "tests/front/front_driver.h"
#include "tests/front/menu_drawing.h"
#include "tests/front/replay_fixture.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/config_file_bytes.h"

namespace fronttest {
namespace {

constexpr uint32_t kPictureColour = 0xFF20C040;
const char* const kDescription =
    "A long description of the script that the panel wraps to its width over more than one line.";

std::vector<std::pair<std::string, std::string>> Files(int32_t skipOption) {
  const std::vector<unsigned char> tga = sorvane_test::MakeTga(256, 256, std::vector<uint32_t>(256 * 256, kPictureColour));
  return {{"script/a.txt", std::string("#Sorvane[Single]\n#Title[Alpha]\n#ScriptVersion[2]\n#Image[img\\pic.png]\n#Text[") +
                               kDescription + "]\nscript_enemy_main { @Initialize { SetLife(100); } }\n"},
          {"img/pic.png", std::string(tga.begin(), tga.end())},
          {"replay/a_replay00.dat", ReplayFileBytes({.id = "sorvan010va.txtAlpha", .name = "TYPED", .score = 4321,
                                                     .replayName = "SeranB"})},
          {"config.dat", testsupport::OptionConfigFile(skipOption, 0)}};
}

// The replay line of the fixture's replay, as the panel lists it.
std::string ReplayLine() {
  return Format("%5s %-8s %.9d %-8s (%.2ffps) [%d/%.2d/%.2d %.2d:%.2d]", "No.00", "TYPED", 4321, "SeranB", 59.5, 2026,
                12, 15, 21, 7);
}

struct PanelCase {
  const char* name;
  int32_t skipOption;
  int32_t listMode;
  bool focused;
  const char* hints[2];  // UTF-8
};

TEST(ScriptPanelDrawing, PictureTextsLinesAndKeyHintsInTheirPlacesWithAndWithoutTheFocus) {
  const PanelCase cases[] = {
      {"beside the list", 0, kListAll, false, {}},
      {"focused, skip option 0", 0, kListAll, true, {"确认        ： 选择自机", "确认 + Skip ： 跳过自机选择"}},
      {"focused, skip option 1", 1, kListSingle, true, {"确认        ： 跳过自己选择", "确认 + Skip ： 选择自机"}},
      {"Random, beside the list", 0, kListRandom, false, {}},
      {"Random, focused", 0, kListRandom, true, {"确认        ： 选择自机", "确认 + Skip ： 跳过自机选择"}},
  };
  // One program for the cases of a skip option, the panel taking the focus after its case beside the
  // list; a list of another mode replaces the list (and its panel).
  std::unique_ptr<FrontDriver> program;
  int32_t option = -1;
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.skipOption != option) {
      program.reset();
      program = std::make_unique<FrontDriver>(Files(c.skipOption));
      option = c.skipOption;
      ASSERT_NE(OpenList(*program, 0), nullptr);
    }
    FrontDriver& d = *program;
    if (Menu<CSelectScriptA_Base>(6)->mode != c.listMode) {
      CTaskManager* tasks = GetGameTaskManager();
      tasks->DeleteTask(7);
      tasks->DeleteTask(6);
      tasks->AddTask(MakeScriptList(c.listMode), 6, 3, 3);
      ASSERT_NE(d.Ready<CSelectScriptA_Base>(6), nullptr);
    }
    CSelectScriptB* panel = c.focused ? FocusPanel(d) : Menu<CSelectScriptB>(7);
    ASSERT_NE(panel, nullptr);
    d.Step(30);  // the lines in place
    ASSERT_EQ(panel->IsWorking(), c.focused);
    const bool random = c.listMode == kListRandom;

    MenuDrawing m;
    std::vector<Expected> expected;
    if (!random) {
      expected.push_back(m.Picture("img\\pic.png", {385, 249, 575, 471}, {0, 0, 191, 223},
                                   c.focused ? 0xFF404040 : 0xFFFFFFFF, 0.5f, kPoint, 0));
      if (!c.focused) {
        expected.push_back(m.Texture({"a.txt", 16, kRed}, 16, 256, 0xFFFFFFFF));
        expected.push_back(m.Texture({"(Single)", 16, kMagenta}, 32, 272, 0xFFFFFFFF));
        expected.push_back(m.Texture({kDescription, 18, kUsual, true, 320}, 24, 300, 0xFFFFFFFF, 1, 8));
      }
    }
    if (c.focused) {
      const std::string normal = platform::Utf8ToSystem("通常Play");
      expected.push_back(m.Texture({normal, 16}, 24, 256, 0xC0FFFFFF));
      if (!random) expected.push_back(m.Texture({ReplayLine(), 16}, 24, 274, 0xC0FFFFFF));
      const uint32_t h = static_cast<uint32_t>(panel->highlightAlpha);
      expected.push_back(m.Texture({normal, 16}, 24, 256, 0xFF000000 | h << 16 | h << 8 | h, 2));
      expected.push_back(m.Line({platform::Utf8ToSystem(c.hints[0]), 12, kCyan}, 16, 448, 0xFFFFFFFF, 2));
      expected.push_back(m.Line({platform::Utf8ToSystem(c.hints[1]), 12, kCyan}, 16, 462, 0xFFFFFFFF, 2));
    }
    const auto drawn = testsupport::RecordQuads(m.device(), [&] { panel->Render(); });
    EXPECT_TRUE(m.UsualColourIsBack());
    m.Check(drawn, expected);
  }
}

TEST(ScriptPanelDrawing, TheUserSeesThePictureAndTextsThenTheDimmedPictureTheHighlightedLineAndTheHints) {
  FrontDriver d(Files(0));
  ASSERT_NE(OpenList(d, 0), nullptr);
  d.Step(30);  // past the fade-out
  Picture p{d.driver().ReadPicture()};
  ASSERT_EQ(p.argb.size(), 640u * 480u);
  // Beside the working list: the picture in its own colours, the name, type and description left of it.
  const uint32_t rgb = kPictureColour & 0xFFFFFF;
  EXPECT_EQ(p.At(480, 360) & 0xFFFFFF, rgb);
  EXPECT_EQ(p.At(386, 250) & 0xFFFFFF, rgb);
  EXPECT_EQ(p.At(574, 440) & 0xFFFFFF, rgb);
  const uint32_t backdrop = p.At(300, 240);
  EXPECT_NE(backdrop & 0xFFFFFF, rgb);
  EXPECT_NE(p.At(480, 247) & 0xFFFFFF, rgb) << "the picture spreads beyond its rectangle";
  EXPECT_NE(p.At(577, 360) & 0xFFFFFF, rgb) << "the picture spreads beyond its rectangle";
  EXPECT_GT(p.CountDiffering(16, 256, 100, 272, backdrop), 15) << "no name";
  EXPECT_GT(p.CountDiffering(32, 272, 100, 288, backdrop), 15) << "no type";
  EXPECT_GT(p.CountDiffering(24, 300, 340, 320, backdrop), 60) << "no description";
  EXPECT_GT(p.CountDiffering(24, 320, 340, 340, backdrop), 60) << "the description is not wrapped";

  ASSERT_NE(FocusPanel(d), nullptr);
  d.Step(30);
  d.driver().Hold(kDown, d.driver().FramesRun(), 6);  // onto the replay line, highlighted at full strength
  d.Step(4);
  ASSERT_EQ(Menu<CSelectScriptB>(7)->row, 1);
  p = Picture{d.driver().ReadPicture()};
  // The picture dimmed to a quarter under the lines.
  const uint32_t dim = p.At(560, 440);
  EXPECT_NEAR(Picture::Red(dim), 0x20 * 64 / 255, 2);
  EXPECT_NEAR(Picture::Green(dim), 0xC0 * 64 / 255, 2);
  EXPECT_NEAR(Picture::Blue(dim), 0x40 * 64 / 255, 2);
  // The replay line saturates under the cursor; the normal-play line shows, not lit.
  EXPECT_GE(p.BrightestGreen(24, 274, 360, 290), 250);
  const int normal = p.BrightestGreen(24, 256, 100, 272);
  EXPECT_GE(normal, 140);
  EXPECT_LE(normal, 215);
  // The key hints.
  EXPECT_GT(p.CountDiffering(16, 448, 200, 460, p.At(300, 470)), 30);
  EXPECT_GT(p.CountDiffering(16, 462, 200, 474, p.At(300, 470)), 30);
}

}  // namespace
}  // namespace fronttest
