// The menu base: key repeat, cursor and page navigation, the pulse, the slide and fade of items, and
// item textures that belong to their own menu.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "tests/front/menu_fixture.h"

namespace fronttest {
namespace {

// Drives a menu through scripted arrow keys and checks where its cursor, page, pulse and item
// quads end up. Frame feeds one input update, UpdateCursor then moves column, row and page and
// returns 1 on a fired arrow, and UpdateBlink ages the items. DrawItems and DrawCursor turn age
// and pulse into quads, which are checked through the device's draw log or by reading pixels back.
// The input object and device belong to the fixture, so cases in one loop share the key state and
// must release their keys. The four constants index kArrowCodes.
constexpr int32_t L = 0, R = 1, U = 2, D = 3;

struct RepeatCase {
  const char* name;
  int32_t columns, rows;
  std::vector<std::set<int32_t>> frames;  // arrows down per frame
  std::vector<int32_t> firedFrames;       // frames whose UpdateCursor returns 1
  int32_t column, row;                    // the cursor afterwards
};

// An item of a page with no texture (enough to navigate).
MenuItem PagedItem(int32_t row, int32_t page, int32_t age = 0) {
  MenuItem item;
  item.row = row;
  item.page = page;
  item.age = age;
  return item;
}

// Every frame gets the same set, so Held({D}, 30) is one push followed by 29 frames of holding.
std::vector<std::set<int32_t>> Held(std::set<int32_t> keys, int32_t frames) {
  return std::vector<std::set<int32_t>>(frames, keys);
}

// Frame indices start at 0 with the push, so the first repeat is at index 19 and later ones follow
// 5 frames apart. Thirty held frames fire at 0, 19, 24 and 29, which takes the row from 0 to 4.
TEST_F(MenuTest, ArrowKeysFireOnThePushAndRepeatFromThe19thHeldFrame) {
  const std::vector<RepeatCase> cases = {
      // Held for 30 frames: push, then the 19th, 24th and 29th held frame.
      {"down held", 1, 40, Held({D}, 30), {0, 19, 24, 29}, 0, 4},
      {"press release press", 1, 40, {{D}, {}, {}, {D}, {D}}, {0, 3}, 0, 2},
      {"left over right", 5, 1, Held({L, R}, 1), {0}, 4, 0},
      {"up over down", 1, 5, Held({U, D}, 1), {0}, 0, 4},
      {"both axes on a grid", 3, 3, Held({R, D}, 1), {0}, 1, 1},
      {"one column: left wraps to 0 and fires", 1, 3, Held({L}, 1), {0}, 0, 0},
      {"released at once, no repeat", 1, 40, {{D}, {}, {}, {}}, {0}, 0, 1},
  };
  for (const RepeatCase& c : cases) {
    TestMenu menu;
    menu.SetLayout(c.columns, c.rows);
    std::vector<int32_t> fired;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      // The input update must come first, because UpdateCursor reads the key state that it leaves
      // behind.
      Frame(c.frames[f]);
      if (menu.UpdateCursor() == 1) fired.push_back(static_cast<int32_t>(f));
    }
    EXPECT_EQ(fired, c.firedFrames) << c.name;
    EXPECT_EQ(menu.column, c.column) << c.name;
    EXPECT_EQ(menu.row, c.row) << c.name;
    // The keys are let go between cases. The first case ends with down still held, and the next
    // one's push would otherwise count as more holding.
    Frame({});
    Frame({});
  }
}

// Columns and rows give the layout, then come the starting cursor, one key, and the cursor
// expected after a single frame.
struct NavigationCase {
  const char* name;
  int32_t pageCount, columns, rows, column, row, page;
  int32_t key;
  int32_t expectColumn, expectRow, expectPage;
};

TEST_F(MenuTest, CursorAndPageWrapAtBothEnds) {
  // With one page, left and right move the column. With three pages of one column they turn the
  // page and keep the row, as in row 4 staying 4 when page 0 wraps to page 2.
  const std::vector<NavigationCase> cases = {
      {"grid left from 0", 1, 3, 2, 0, 0, 0, L, 2, 0, 0},
      {"grid right from last", 1, 3, 2, 2, 0, 0, R, 0, 0, 0},
      {"grid up from 0", 1, 3, 2, 0, 0, 0, U, 0, 1, 0},
      {"grid down from last", 1, 3, 2, 0, 1, 0, D, 0, 0, 0},
      {"page left from 0", 3, 1, 10, 0, 4, 0, L, 0, 4, 2},
      {"page right from last", 3, 1, 10, 0, 4, 2, R, 0, 4, 0},
      {"page down from last row", 3, 1, 10, 0, 9, 1, D, 0, 0, 1},
      {"page up from row 0", 3, 1, 10, 0, 0, 1, U, 0, 9, 1},
  };
  for (const NavigationCase& c : cases) {
    TestMenu menu;
    // Ten items on each page.
    for (int32_t p = 0; p < 3; ++p) {
      // A page turn recounts the rows from the items, so full pages are needed for row 4 to
      // survive it.
      for (int32_t r = 0; r < 10; ++r) menu.items.push_back(PagedItem(r, p));
    }
    menu.pageCount = c.pageCount;
    menu.SetLayout(c.columns, c.rows);
    menu.column = c.column;
    menu.row = c.row;
    menu.page = c.page;
    Frame({c.key});
    EXPECT_EQ(menu.UpdateCursor(), 1) << c.name;
    EXPECT_EQ(menu.column, c.expectColumn) << c.name;
    EXPECT_EQ(menu.row, c.expectRow) << c.name;
    EXPECT_EQ(menu.page, c.expectPage) << c.name;
    Frame({});
  }
}

TEST_F(MenuTest, APageChangeOntoAShorterPageRecountsClampsAndRestartsTheSlide) {
  TestMenu menu;
  // Items 0 to 9 fill page 0 and items 10 to 12 take rows 0 to 2 of page 1. The age of 30 makes
  // the restart to 0 visible.
  for (int32_t i = 0; i < 13; ++i) menu.items.push_back(PagedItem(i % 10, i / 10, 30));
  menu.pageCount = 2;
  menu.SetLayout(1, 10);
  menu.row = 8;
  Frame({R});
  menu.UpdateCursor();
  EXPECT_EQ(menu.page, 1);
  EXPECT_EQ(menu.rowCount, 3);
  // Row 8 does not exist on a page of three rows, so the cursor lands on the last one, 3 - 1 = 2.
  EXPECT_EQ(menu.row, 2);
  for (const MenuItem& item : menu.items) EXPECT_EQ(item.age, 0);
  // Back onto the full page: the row stays.
  Frame({});
  Frame({L});
  menu.UpdateCursor();
  EXPECT_EQ(menu.rowCount, 10);
  // The clamp is not undone: the cursor stays on row 2 and does not return to row 8.
  EXPECT_EQ(menu.row, 2);
  // UpdateBlink ages only the items of the page shown.
  menu.UpdateBlink();
  EXPECT_EQ(menu.items[0].age, 1);
  EXPECT_EQ(menu.items[12].age, 0);
}

TEST_F(MenuTest, AnEmptyPageHasNoCursorItemSoNeitherHighlightNorPulse) {
  TestMenu menu;
  menu.AddItem("Only", 16, 0, 0, 32, 48, 2, 0);
  menu.pageCount = 2;
  // The layout has no rows, so up from row 0 wraps to the last index, 0 - 1 = -1, and down from
  // there gives 0. Neither row has an item on page 1.
  menu.SetLayout(1, 0);
  menu.page = 1;
  Frame({U});
  menu.UpdateCursor();
  EXPECT_EQ(menu.row, -1);
  Frame({});
  Frame({D});
  menu.UpdateCursor();
  EXPECT_EQ(menu.row, 0);
  // A value away from both ends, so that a pulse step in either direction would show.
  menu.highlightAlpha = 100;
  device()->ClearDrawLog();
  device()->SetDrawRecording(true);
  menu.DrawItems();
  menu.DrawCursor();
  device()->SetDrawRecording(false);
  EXPECT_TRUE(device()->GetDrawLog().empty());
  EXPECT_EQ(menu.highlightAlpha, 100);
}

TEST_F(MenuTest, ThePulseStepsByEightBouncesAtBothEndsAndStaysFullWhileAnArrowIsHeld) {
  TestMenu menu;
  menu.AddItem("Pulse", 16, 0, 0, 32, 48, 0, 0);
  menu.SetLayout(1, 1);
  std::vector<int32_t> seen;
  // Each draw adds 8, so seen[i] is 8 * (i + 1) until the top: 248 at index 30, then 256 cut to
  // 255 at index 31.
  for (int32_t i = 0; i < 34; ++i) {
    menu.DrawCursor();
    seen.push_back(menu.highlightAlpha);
  }
  EXPECT_EQ(seen[0], 8);
  EXPECT_EQ(seen[30], 248);
  EXPECT_EQ(seen[31], 255);  // 256 clamped, step now -8
  EXPECT_EQ(seen[32], 247);
  // Going down, 4 - 8 = -4 is cut to 0 and the step turns positive.
  menu.highlightAlpha = 4;
  menu.highlightStep = -8;
  menu.DrawCursor();
  EXPECT_EQ(menu.highlightAlpha, 0);
  EXPECT_EQ(menu.highlightStep, 8);
  // Held arrows keep it at 255 every frame, before the pulse moves it again.
  for (int32_t f = 0; f < 5; ++f) {
    // Only the first of these frames is a push and the hold is too short to repeat, so the 255
    // comes from the arrow being down, not from a cursor move.
    Frame({D});
    menu.UpdateCursor();
    EXPECT_EQ(menu.highlightAlpha, 255) << f;
    menu.DrawCursor();
  }
}

// dx and dy are offsets from the item's resting rectangle, and alpha is the top byte of the vertex
// colour.
struct SlideCase {
  int32_t style, column, row, age, working;
  int32_t dx, dy;
  uint32_t alpha;
};

TEST_F(MenuTest, StylesSlideAndFadeByAgeAndDimWhileTheMenuDoesNotWork) {
  // The offset is 36 - 2 * age down to 0 and the alpha 8 * age up to 192, or up to 128 while not
  // working. Style 1, row 1, age 5 gives 36 - 10 = 26 and 40. In style 2 column + row picks the
  // side: 0 right, 1 below, 2 left, 3 above. Style 0 neither slides nor fades in.
  const std::vector<SlideCase> cases = {
      {0, 0, 0, 0, 1, 0, 0, 0xFF},      {0, 0, 0, 0, 0, 0, 0, 0x80},
      {1, 0, 0, 0, 1, -36, 0, 0},       {1, 0, 1, 5, 1, 26, 0, 40},
      {1, 0, 2, 24, 1, 0, 0, 192},      {1, 0, 2, 24, 0, 0, 0, 128},
      {2, 0, 0, 0, 1, 36, 0, 0},        {2, 0, 1, 9, 1, 0, 18, 72},
      {2, 0, 2, 17, 1, -2, 0, 136},     {2, 0, 3, 30, 1, 0, 0, 192},
      {2, 1, 2, 10, 1, 0, -16, 80},     {2, 0, 3, 10, 0, 0, -16, 80},
  };
  for (const SlideCase& c : cases) {
    TestMenu menu(c.working);
    menu.AddItem("Slide", 16, c.column, c.row, 100, 200, c.style, 0);
    menu.items[0].age = c.age;
    const std::array<int32_t, 4> dest = menu.items[0].destRect;
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    menu.DrawItems();
    device()->SetDrawRecording(false);
    const auto& log = device()->GetDrawLog();
    ASSERT_EQ(log.size(), 1u);
    const auto v = log[0].ScreenVertices();
    ASSERT_FALSE(v.empty());
    // The smallest x and y give the top-left corner whatever order the vertices come in. The
    // tolerance of 0.6 accepts a half-pixel shift but not a whole pixel.
    float minX = v[0].x, minY = v[0].y;
    for (const auto& p : v) {
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
    }
    const std::string at = "style " + std::to_string(c.style) + " row " + std::to_string(c.row) + " age " +
                           std::to_string(c.age) + " working " + std::to_string(c.working);
    EXPECT_NEAR(minX, static_cast<float>(dest[0] + c.dx), 0.6f) << at;
    EXPECT_NEAR(minY, static_cast<float>(dest[1] + c.dy), 0.6f) << at;
    EXPECT_EQ(v[0].diffuse >> 24, c.alpha) << at;
    EXPECT_EQ(v[0].diffuse & 0xFFFFFF, 0xFFFFFFu) << at;
  }
}

TEST_F(MenuTest, AnItemIsItsTexturesSizeAndTwoMenusNeverShareOrDeleteEachOthersTexture) {
  auto first = std::make_unique<TestMenu>();
  TestMenu second;
  first->AddItem("All", 28, 0, 0, 36.7f, 154.2f, 2, 0);
  second.AddItem("All", 28, 0, 0, 36.7f, 154.2f, 2, 0);
  const MenuItem& a = first->items[0];
  const MenuItem& b = second.items[0];
  ASSERT_NE(a.textureName, b.textureName);
  EXPECT_NE(a.textureName.find("All:0:0:0"), std::string::npos);
  CTexture* ta = manager_->GetTexture(a.textureName);
  CTexture* tb = manager_->GetTexture(b.textureName);
  ASSERT_NE(ta, nullptr);
  ASSERT_NE(tb, nullptr);
  EXPECT_NE(ta, tb);
  // The texture's own size (a power of two), the corner truncated.
  EXPECT_EQ(a.sourceRect, (std::array<int32_t, 4>{0, 0, ta->GetWidth(), ta->GetHeight()}));
  EXPECT_EQ(a.destRect, (std::array<int32_t, 4>{36, 154, 36 + ta->GetWidth(), 154 + ta->GetHeight()}));
  EXPECT_EQ(ta->GetWidth() & (ta->GetWidth() - 1), 0);
  // Copied because a refers into the first menu, which the next line destroys.
  const std::string firstName = a.textureName;
  first.reset();
  EXPECT_EQ(manager_->IsTextureLoaded(firstName), 0);
  EXPECT_NE(manager_->GetTexture(second.items[0].textureName), nullptr);
}

TEST_F(MenuTest, ItemsOfOneMenuWhoseTextAndCellRunTogetherAlikeKeepTexturesOfTheirOwn) {
  // "X" at row 0 of page 11 and "X0" at row 1 of page 1 both read X, 0, 0, 1, 1 without separators.
  TestMenu menu;
  menu.AddItem("X", 16, 0, 0, 0, 0, 0, 11);
  menu.AddItem("X0", 16, 0, 1, 0, 0, 0, 1);
  // The references are taken after both items are added, since a growing vector may move its
  // elements.
  const MenuItem& x = menu.items[0];
  const MenuItem& x0 = menu.items[1];
  ASSERT_NE(x.textureName, x0.textureName);
  CTexture* tx = manager_->FindTexture(x.textureName);
  CTexture* tx0 = manager_->FindTexture(x0.textureName);
  ASSERT_NE(tx, nullptr);
  ASSERT_NE(tx0, nullptr);
  EXPECT_NE(tx, tx0);
}

TEST_F(MenuTest, AnItemWhoseNameIsTakenDrawsNothingAndLeavesTheOtherTextureAlone) {
  TestMenu menu;
  // Asking the menu for the name lets another texture occupy it before the item is made.
  const std::string name = menu.ItemTextureName("Taken", 0, 0, 0);
  CTexture* other = AddPixels(name, 4, 4, std::vector<uint32_t>(16, 0xFFFF0000));
  menu.AddItem("Taken", 16, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(manager_->GetTexture(name), other);
  manager_->DeleteTexture(name);
  device()->ClearDrawLog();
  device()->SetDrawRecording(true);
  menu.DrawItems();
  device()->SetDrawRecording(false);
  EXPECT_TRUE(device()->GetDrawLog().empty());
}

TEST_F(MenuTest, ACrossSlideItemIsReadBackAtItsPlaceAndAlphaAndTheHighlightAddsOverIt) {
  TestMenu menu;
  menu.SetLayout(1, 1);
  // With white at both ends of the gradient, the brightness read back depends on coverage and
  // alpha alone.
  text_->SetColor(1, 255, 255, 255, 255, 255, 255);  // plain white text
  menu.AddItem("HHHH", 32, 0, 0, 200, 200, 2, 0);
  const MenuItem& item = menu.items[0];
  CTexture* texture = manager_->GetTexture(item.textureName);
  ASSERT_NE(texture, nullptr);
  // Age 24: in place at alpha 192, over black.
  graphics_->SetBlendMode(1);
  menu.items[0].age = 24;
  menu.DrawItems();
  std::vector<uint32_t> placed;
  ASSERT_TRUE(device()->ReadPixels(nullptr, 0, 0, 640, 480, &placed));
  // The brightest pixel inside the item is a fully covered texel of the text.
  int32_t litX = -1, litY = -1;
  uint32_t best = 0;
  for (int32_t y = item.destRect[1]; y < item.destRect[3]; ++y) {
    for (int32_t x = item.destRect[0]; x < item.destRect[2]; ++x) {
      const uint32_t green = (placed[y * 640 + x] >> 8) & 0xFF;
      if (green > best) {
        best = green;
        litX = x;
        litY = y;
      }
    }
  }
  ASSERT_GE(litX, 0) << "no lit pixel inside the item";
  const uint32_t lit = placed[litY * 640 + litX];
  // White text at alpha 192 over black: about 0xC0 in each channel.
  EXPECT_NEAR(static_cast<int>((lit >> 8) & 0xFF), 0xC0, 12);
  // Age 0: 36 pixels to the right and fully transparent, so the same pixel stays black.
  device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  menu.items[0].age = 0;
  menu.DrawItems();
  EXPECT_EQ(Pixel(litX, litY) & 0xFFFFFF, 0u);
  // Placed again, then the highlight at m = 0x40 adds on top.
  device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  graphics_->SetBlendMode(1);
  menu.items[0].age = 24;
  menu.DrawItems();
  const int before = static_cast<int>((Pixel(litX, litY) >> 8) & 0xFF);
  menu.highlightAlpha = 0x40;
  menu.DrawCursor();
  const int after = static_cast<int>((Pixel(litX, litY) >> 8) & 0xFF);
  // 0xC0 + 0x40 is 256 and saturates at 255, so the gain is about 63, well inside the tolerance.
  EXPECT_NEAR(after - before, 0x40, 12);
}

}  // namespace
}  // namespace fronttest
