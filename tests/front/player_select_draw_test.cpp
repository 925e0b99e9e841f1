// What the player select draws: the dimmed backdrop, the picture of the entry under the cursor sliding
// in, its description, the heading with the page, the choices, the highlight, the entry's file line
// and the key hint; with no choice, only the notice that there is none.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "front/player_select.h"
#include "platform/codepage.h"
#include "tests/front/archive_fixture.h"
#include "tests/front/front_driver.h"
#include "tests/front/menu_drawing.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/config_file_bytes.h"

namespace fronttest {
namespace {

constexpr uint32_t kPortraitColour = 0xFFE0A020;

// A script with the built-in SERAN (two choices, with their picture) and a packed player script
// without a picture; a second script that, under player policy 5, has no choice at all.
std::vector<std::pair<std::string, std::string>> Files() {
  const std::vector<unsigned char> tga = sorvane_test::MakeTga(512, 512, std::vector<uint32_t>(512 * 512, kPortraitColour));
  const std::string body = "script_enemy_main { @Initialize { SetLife(100); } }\n";
  return {{"script/a.txt", "#Sorvane[Single]\n#Title[With players]\n#Player[SERAN,player\\x.dat-p.txt;]\n" + body},
          {"script/b.txt", "#Sorvane[Single]\n#Title[Without]\n" + body},
          {"player/x.dat", ArchiveBytes({{"p.txt", "#Sorvane[Player]\n#Menu[Packed]\n#Text[Packed player]\n"}})},
          {"img/Select_Player01.png", std::string(tga.begin(), tga.end())},
          {"config.dat", testsupport::OptionConfigFile(0, 5)}};
}

// The player select of the list's row, its cursor on the entry, settled for 40 frames.
CSelectPlayer* OpenSelect(FrontDriver& d, int listRow, int entry) {
  CSelectScriptA_Base* list = OpenList(d, 0);
  if (list == nullptr) return nullptr;
  for (int i = 0; i < 20 && list->row != listRow; ++i) {
    d.Tap(kDown);
    d.Step(2);
  }
  if (FocusPanel(d) == nullptr) return nullptr;
  d.Tap(kZ);
  CSelectPlayer* select = d.Ready<CSelectPlayer>(5);
  if (select == nullptr) return nullptr;
  for (int i = 0; i < 20 && select->row != entry; ++i) {
    d.Tap(kDown);
    d.Step(2);
  }
  d.Step(40);
  return select;
}

TEST(PlayerSelectDrawing, PictureDescriptionHeadingChoicesFileLineAndHintInTheirPlacesOrTheNoticeAlone) {
  struct Case {
    int listRow, entry;
    bool picture;
    const char* fileLine;  // null: the script without a choice
  };
  for (const Case& c :
       {Case{0, 0, true, "SERAN"}, Case{0, 2, false, "[player\\x.dat] p.txt"}, Case{1, 0, false, nullptr}}) {
    SCOPED_TRACE(c.fileLine != nullptr ? c.fileLine : "no choice");
    FrontDriver d(Files());
    CSelectPlayer* select = OpenSelect(d, c.listRow, c.entry);
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(select->GetEntries().size(), c.fileLine != nullptr ? 3u : 0u);
    ASSERT_EQ(select->row, c.entry);

    MenuDrawing m;
    std::vector<Expected> expected = {
        m.Picture("img\\Menu01.png", {0, 0, 640, 480}, {0, 0, 640, 480}, 0x80FFFFFF, 0.5f, kLinear)};
    if (c.picture) {
      // Centred on 128 + the offset, 255 texels either way.
      const float x = 128.0f + select->pictureOffset;
      expected.push_back(m.Picture("img\\Select_Player01.png",
                                   {int(std::trunc(x - 255.0f)), 1, int(std::trunc(x + 255.0f)), 511}, {1, 1, 511, 511},
                                   static_cast<uint32_t>(select->pictureAlpha) << 24 | 0xFFFFFF, 1.0f, kLinear));
    }
    if (c.fileLine == nullptr) {
      expected.push_back(m.Line({platform::Utf8ToSystem("没有能选择的自机"), 20, kUsual}, 32, 8));
    } else {
      const std::string& description = select->GetEntries()[c.entry].description;
      expected.push_back(m.Texture({description, 20, kRed, true, 360}, 270, 210, 0xFFFFFFFF));
      expected.push_back(m.Line({platform::Utf8ToSystem("选择角色攻击方式(1/1)"), 20, kUsual}, 32, 8));
      for (int i = 0; i < 3; ++i)
        expected.push_back(m.Texture({select->GetEntries()[i].menuText, 16}, 280, 40 + 20 * i, 0xC0FFFFFF));
      const uint32_t h = static_cast<uint32_t>(select->highlightAlpha);
      expected.push_back(m.Texture({select->GetEntries()[c.entry].menuText, 16}, 280, 40 + 20 * c.entry,
                                   0xFF000000 | h << 16 | h << 8 | h, 2));
      expected.push_back(m.Line({c.fileLine, 12, kRed}, 32, 28, 0xFFFFFFFF, 2));
      expected.push_back(
          m.Line({platform::Utf8ToSystem("←·→         ： Next Page"), 12, kCyan}, 16, 448, 0xFFFFFFFF, 2));
    }
    const auto drawn = testsupport::RecordQuads(m.device(), [&] { select->Render(); });
    EXPECT_TRUE(m.UsualColourIsBack());
    m.Check(drawn, expected);
  }
}

TEST(PlayerSelectDrawing, TheUserSeesThePictureTheHighlightedChoiceAndTheKeyHint) {
  FrontDriver d(Files());
  CSelectPlayer* select = OpenSelect(d, 0, 0);
  ASSERT_NE(select, nullptr);
  ASSERT_EQ(select->pictureAlpha, 255);
  d.driver().Hold(kUp, d.driver().FramesRun(), 6);  // onto the packed player (the cursor wraps), held
  d.Step(4);
  ASSERT_EQ(select->row, 2);
  Picture p{d.driver().ReadPicture()};
  ASSERT_EQ(p.argb.size(), 640u * 480u);
  // The packed player has no picture: the backdrop alone on the left.
  const uint32_t backdrop = p.At(100, 400);
  EXPECT_NE(backdrop & 0xFFFFFF, kPortraitColour & 0xFFFFFF);
  EXPECT_GE(p.BrightestGreen(280, 80, 400, 96), 250) << "the highlighted choice";
  for (int row : {0, 1}) {
    const int shown = p.BrightestGreen(280, 40 + 20 * row, 400, 56 + 20 * row);
    EXPECT_GE(shown, 140) << row;
    EXPECT_LE(shown, 215) << row;
  }
  EXPECT_GT(p.CountDiffering(16, 448, 200, 460, backdrop), 30) << "no key hint";
  EXPECT_GT(p.CountDiffering(270, 210, 400, 230, backdrop), 30) << "no description";

  // Back on SERAN: its picture slides in and, after 37 frames, shows opaque left of the choices.
  d.Step(4);
  d.Tap(kDown);
  d.Step(2);
  ASSERT_EQ(select->row, 0);
  p = Picture{d.driver().ReadPicture()};
  EXPECT_NE(p.At(100, 400) & 0xFFFFFF, kPortraitColour & 0xFFFFFF) << "the new picture starts transparent";
  d.Step(40);
  p = Picture{d.driver().ReadPicture()};
  EXPECT_EQ(p.At(100, 400) & 0xFFFFFF, kPortraitColour & 0xFFFFFF);
  EXPECT_EQ(p.At(240, 120) & 0xFFFFFF, kPortraitColour & 0xFFFFFF);
  EXPECT_NE(p.At(520, 120) & 0xFFFFFF, kPortraitColour & 0xFFFFFF) << "the picture reaches past x 506";
}

}  // namespace
}  // namespace fronttest
