// What the title draws: its picture, the seven items sliding into place, the highlight on the cursor
// item, the description of that item and, once an item is chosen, "Now Loading".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/title.h"
#include "platform/codepage.h"
#include "tests/front/front_driver.h"
#include "tests/front/menu_drawing.h"
#include "tests/graphics/image_fixtures.h"

namespace fronttest {
namespace {

constexpr uint32_t kTitleColour = 0xFF3060A0;

std::vector<std::pair<std::string, std::string>> TitlePicture() {
  const std::vector<unsigned char> tga = sorvane_test::MakeTga(640, 480, std::vector<uint32_t>(640 * 480, kTitleColour));
  return {{"img/Title.png", std::string(tga.begin(), tga.end())}};
}

struct TitleRow {
  const char* text;
  int x, y;
  const char* description;  // UTF-8
};
const TitleRow kRows[7] = {
    {"All", 36, 154, "显示全部的脚本"},       {"Single", 66, 184, "启动独立脚本"},
    {"Plural", 48, 214, "启动连续脚本"},      {"Stage", 78, 244, "启动Stage脚本"},
    {"Random", 60, 274, "随机启动脚本"},      {"Directory", 90, 304, "按照文件夹结构显示脚本"},
    {"Quit", 72, 334, "关闭Sorvane"},
};

// The title's cursor moved onto the row, its items in place (older than 24 frames).
void SettleOn(FrontDriver& d, CTitle* title, int row) {
  for (int i = 0; i < 40 && title->row != row; ++i) {
    d.Tap(kDown);
    d.Step(2);  // a key pressed again right after its release reads as held
  }
  d.Step(30);
}

TEST(TitleMenuDrawing, PictureItemsHighlightDescriptionAndNowLoadingInTheirPlaces) {
  struct Case {
    int row;
    bool chosen;  // OK taken: "Now Loading" shows
  };
  FrontDriver d(TitlePicture());
  CTitle* title = d.Ready<CTitle>(4);
  ASSERT_NE(title, nullptr);
  for (const Case& c : {Case{0, false}, Case{3, false}, Case{6, false}, Case{2, true}}) {
    SettleOn(d, title, c.row);
    ASSERT_EQ(title->row, c.row);
    if (c.chosen) {
      d.Tap(kZ);
      ASSERT_EQ(title->leaveCounter, 1);
    }
    MenuDrawing m;
    std::vector<Expected> expected = {
        m.Picture("img\\Title.png", {0, 0, 640, 480}, {0, 0, 640, 480}, 0xFFFFFFFF, 1.0f, kLinear)};
    for (const TitleRow& r : kRows) expected.push_back(m.Texture({r.text, 28, kGrey}, r.x, r.y, 0xC0FFFFFF));
    const uint32_t m8 = static_cast<uint32_t>(title->highlightAlpha);
    const TitleRow& at = kRows[c.row];
    expected.push_back(m.Texture({at.text, 28, kGrey}, at.x, at.y, 0xFF000000 | m8 << 16 | m8 << 8 | m8, 2));
    expected.push_back(m.Line({platform::Utf8ToSystem(at.description), 12, kRed}, 48, 372));
    if (c.chosen) expected.push_back(m.Line({"Now Loading", 32, kGrey}, 360, 440));
    const auto drawn = testsupport::RecordQuads(m.device(), [&] { title->Render(); });
    EXPECT_TRUE(m.UsualColourIsBack()) << "row " << c.row;
    SCOPED_TRACE("row " + std::to_string(c.row) + (c.chosen ? " chosen" : ""));
    m.Check(drawn, expected);
  }
}

TEST(TitleMenuDrawing, TheUserSeesThePictureTheHighlightedItemAndItsDescription) {
  FrontDriver d(TitlePicture());
  CTitle* title = d.Ready<CTitle>(4);
  ASSERT_NE(title, nullptr);
  SettleOn(d, title, 0);
  // While an arrow is held the highlight stays at full strength: the cursor item is lit to white.
  d.driver().Hold(kDown, d.driver().FramesRun(), 6);
  d.Step(4);
  ASSERT_EQ(title->row, 1);
  const Picture p{d.driver().ReadPicture()};
  ASSERT_EQ(p.argb.size(), 640u * 480u);
  // The picture where no text lies.
  EXPECT_EQ(p.At(600, 40) & 0xFFFFFF, kTitleColour & 0xFFFFFF);
  EXPECT_EQ(p.At(320, 420) & 0xFFFFFF, kTitleColour & 0xFFFFFF);
  // The highlighted item saturates; the others show at most three quarters of white over the picture.
  const auto box = [](const TitleRow& r) { return std::array<int, 4>{r.x, r.y, r.x + 140, r.y + 28}; };
  for (int row = 0; row < 7; ++row) {
    const auto b = box(kRows[row]);
    const int brightest = p.BrightestGreen(b[0], b[1], b[2], b[3]);
    if (row == 1) {
      EXPECT_GE(brightest, 250) << "the cursor item " << kRows[row].text;
    } else {
      EXPECT_LE(brightest, 215) << kRows[row].text;
      EXPECT_GE(brightest, 150) << kRows[row].text << " is not shown";
    }
  }
  // The cursor item's description below the items, white at the top of its letters and red below.
  EXPECT_GT(p.CountDiffering(48, 372, 200, 388, kTitleColour), 20);
  int reddest = 0;
  for (int y = 380; y < 388; ++y)
    for (int x = 48; x < 200; ++x) {
      const uint32_t c = p.At(x, y);
      if (Picture::Red(c) > 200)
        reddest = std::max(reddest, Picture::Red(c) - std::max(Picture::Green(c), Picture::Blue(c)));
    }
  EXPECT_GT(reddest, 80) << "no red lower part of the description";
}

}  // namespace
}  // namespace fronttest
