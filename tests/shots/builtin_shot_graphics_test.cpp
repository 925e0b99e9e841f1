// The built-in bullet graphics: the code table as written for script makers (cells, delay colours,
// the big flag), the delay colour with colour factors, the record index of other codes, and the cells
// against the real "img\Shot.png" of the built pack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "framework/file/file_reader.h"
#include "platform/image/image_decoder.h"
#include "stg/builtin_images.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "tests/support/program_directory.h"

namespace {

// The table in the form it is published: group, first code, top-bottom, then left-right of red,
// green, blue, yellow, purple, aqua, white, orange.
const char* const kPublishedRows[] = {
    "1 -65535 1-20 1-20 21-40 41-60 61-80 81-100 101-120 122-141 142-161",
    "2 -65527 64-90 1-27 29-55 57-83 85-111 113-139 141-167 169-195 197-223",
    "4 -65511 94-114 1-21 22-42 44-64 66-86 88-108 110-130 132-152 154-174",
    "5 -65503 161-170 2-11 13-22 24-33 35-44 46-55 57-66 68-77 79-88",
    "6 -65495 22-40 2-11 15-23 30-39 44-53 58-67 73-82 87-96 100-110",
    "7 -65487 117-135 1-14 16-29 32-45 48-61 64-77 80-93 96-109 112-125",
    "8 -65479 41-62 1-20 21-40 41-60 61-80 81-100 101-120 121-140 141-160",
    "9 -65471 133-162 477-510 443-476 409-442 375-408 341-374 307-340 273-306 239-272",
    "10 -65463 200-218 500-510 488-498 476-486 464-474 452-462 440-450 428-438 416-426",
    "11 -65455 140-158 2-12 16-26 30-40 44-54 58-68 72-82 86-96 100-110",
    "12 -65447 164-197 494-509 477-492 460-475 443-458 426-441 409-424 392-407 375-390",
};
// Group 3, codes -65519 ... -65512, by colour.
const SourceRect kPublishedBig[8] = {{448, 1, 511, 64},   {385, 1, 448, 64},   {322, 1, 385, 64},
                                     {448, 64, 511, 127}, {385, 64, 448, 127}, {322, 64, 385, 127},
                                     {259, 1, 322, 64},   {259, 64, 322, 127}};
// Delay colours (alpha, red, green, blue) by colour.
const ShotDelayColour kPublishedDelay[8] = {{128, 128, 32, 32},  {128, 32, 128, 32},  {128, 32, 32, 128},
                                            {128, 128, 128, 32}, {128, 128, 32, 128}, {32, 128, 128, 128},
                                            {128, 128, 128, 128}, {128, 128, 64, 32}};

struct Expected {
  int32_t code;
  SourceRect rect;
  bool big;
};

// Expands the text rows into one entry per code. A row's eight colours share its top-bottom pair
// and take consecutive codes: in group 1, green is -65535 + 1 = -65534 with the cell {21, 1, 40,
// 20}. Eleven rows give 88 entries and group 3 adds 8 at the end, so the list is not in code
// order.
std::vector<Expected> PublishedGraphics() {
  std::vector<Expected> out;
  for (const char* row : kPublishedRows) {
    std::istringstream in(row);
    int group = 0, code = 0, top = 0, bottom = 0;
    // Takes the hyphen as a character of its own; without it the "-20" of "1-20" would be read as
    // minus twenty.
    char dash = 0;
    in >> group >> code >> top >> dash >> bottom;
    for (int colour = 0; colour < 8; ++colour) {
      int left = 0, right = 0;
      in >> left >> dash >> right;
      out.push_back({code + colour, {left, top, right, bottom}, false});
    }
    // Reading the last number up to the end of the text is no failure. A row with too few columns
    // fails the stream, one with too many leaves a character for peek.
    EXPECT_TRUE(in && in.peek() == EOF) << row;
  }
  // Group 3 does not fit the row form, since its cells lie at two heights (tops 1 and 64). It is
  // also the one group with the big flag.
  for (int colour = 0; colour < 8; ++colour) out.push_back({-65519 + colour, kPublishedBig[colour], true});
  return out;
}

TEST(BuiltinShotGraphics, EveryCodeHasThePublishedCellColourAndFlag) {
  const std::vector<Expected> published = PublishedGraphics();
  ASSERT_EQ(published.size(), 96u);
  std::vector<bool> seen(96, false);
  for (const Expected& e : published) {
    SCOPED_TRACE(e.code);
    const BuiltinShotGraphic* g = FindBuiltinShotGraphic(e.code);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->rect, e.rect);
    EXPECT_EQ(g->big, e.big);
    // The groups start eight codes apart, so the remainder by 8 is the colour: -65509 lies 26
    // above -65535, and 26 % 8 = 2 is blue.
    const int index = e.code - kFirstBuiltinShotGraphic;
    EXPECT_EQ(g->delay, kPublishedDelay[index % 8]);
    EXPECT_FALSE(seen[static_cast<size_t>(index)]);
    seen[static_cast<size_t>(index)] = true;
  }
  // Red of the first group, as a script names it normalised (RED01 + 1).
  EXPECT_EQ(FindBuiltinShotGraphic(-65535)->rect, (SourceRect{1, 1, 20, 20}));
  for (int32_t code : {kNoShotGraphic, kNoShotGraphic - 1, kLastBuiltinShotGraphic + 1, 0, 1, 300})
    EXPECT_EQ(FindBuiltinShotGraphic(code), nullptr) << code;
}

TEST(BuiltinShotGraphics, CodesOutsideTheBuiltInRangeSelectARecord) {
  struct Case {
    int32_t code;
    bool builtin;
    // Compared only for codes that are not built-in; the 1 in the built-in rows is a filler.
    int32_t index;
  };
  // The built-in range includes both its ends, and -65536 belongs to it although the lowest
  // published cell is -65535. Other codes are clamped to 1 through 255: 17 stays 17, 0 and the
  // negative ones give 1, 256 and above give 255.
  const Case cases[] = {
      {-65536, true, 1}, {-65535, true, 1}, {-65440, true, 1}, {-65439, false, 1}, {-65537, false, 1},
      {std::numeric_limits<int32_t>::min(), false, 1}, {0, false, 1}, {1, false, 1}, {17, false, 17},
      {255, false, 255}, {256, false, 255}, {300, false, 255}, {std::numeric_limits<int32_t>::max(), false, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBuiltinShotGraphicCode(c.code), c.builtin) << c.code;
    if (!c.builtin) {
      EXPECT_EQ(ShotDataIndex(c.code), c.index) << c.code;
    }
  }
}

// Red, green and blue are multiplied by their factors, cut to integers and reduced to their low
// bytes; alpha takes no factor. Red at 0.5 gives 128 * 0.5 = 64 (0x40) and 32 * 0.5 = 16 (0x10)
// under the unchanged alpha 0x80.
TEST(BuiltinShotGraphics, DelayColourTakesTheFactorsAndKeepsLowBytes) {
  const ShotDelayColour white = kPublishedDelay[6], aqua = kPublishedDelay[5], red = kPublishedDelay[0];
  struct Case {
    ShotDelayColour colour;
    float r, g, b;
    uint32_t argb;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {white, 1, 1, 1, 0x80808080u},
      {white, 1, 0, 0, 0x80800000u},  // the shot colour (255, 0, 0)
      {aqua, 1, 1, 1, 0x20808080u},
      {red, 0.5f, 0.5f, 0.5f, 0x80401010u},
      {red, 0.999f, 1, 1, 0x807F2020u},  // truncated, not rounded
      {white, 2.5f, -1, 1, 0x80408080u},  // 320 keeps 0x40, -128 keeps 0x80
      {white, nan, 1e30f, -1e30f, 0x8000FF00u},  // NaN gives 0, beyond the range the nearest limit
      {{300, 1, 1, 1}, 1, 1, 1, 0x2C010101u},  // a record's alpha above a byte keeps its low 8 bits
  };
  for (const Case& c : cases) EXPECT_EQ(MakeShotDelayColour(c.colour, c.r, c.g, c.b), c.argb) << std::hex << c.argb;
}

// Looks below the directory the environment variable names or, when it is unset, below the parent
// of the working directory. The path may not exist; the caller checks that.
std::filesystem::path BuiltPack() {
  const char* binary = std::getenv("SORVANE_BINARY_DIR");
  return std::filesystem::path(binary != nullptr ? binary : "..") / "game" / "sorvan.dat";
}

TEST(BuiltinShotGraphics, CellsLieInsideTheBuiltImageShowSomethingAndNeverOverlap) {
  testsupport::ProgramDirectory program;
  ASSERT_TRUE(std::filesystem::exists(BuiltPack())) << BuiltPack();
  std::filesystem::copy_file(BuiltPack(), program.dir().path() / "sorvan.dat");
  program.app().AddPackFile("sorvan.dat");
  ASSERT_EQ(program.app().GetPackList().size(), 1u);
  CFileReader reader;
  ASSERT_EQ(reader.Load(stg::kShotImage), 1);
  platform::DecodedImage image;
  ASSERT_TRUE(platform::DecodeImage(reader.GetData(), reader.GetSize(), &image));

  std::vector<SourceRect> cells;
  for (int32_t code = kFirstBuiltinShotGraphic; code <= kLastBuiltinShotGraphic; ++code)
    cells.push_back(FindBuiltinShotGraphic(code)->rect);
  // The delay flash is cut from the same image, so it has to keep clear of the bullet cells as
  // well. It is the last index in a failure trace.
  cells.push_back(kDelayFlashRect);
  for (size_t i = 0; i < cells.size(); ++i) {
    const SourceRect& c = cells[i];
    SCOPED_TRACE(i);
    ASSERT_TRUE(c.left >= 0 && c.top >= 0 && c.left < c.right && c.top < c.bottom && c.right <= image.width &&
                c.bottom <= image.height);
    bool visible = false;
    // Alpha is the top byte of a pixel, and one pixel with any alpha is enough. The bounds
    // asserted above keep the index inside the image.
    for (int y = c.top; y < c.bottom && !visible; ++y)
      for (int x = c.left; x < c.right && !visible; ++x)
        visible = (image.argb[static_cast<size_t>(y) * image.width + x] >> 24) != 0;
    EXPECT_TRUE(visible);
    // Compares each pair once. Right and bottom are exclusive, so cells that share an edge, such
    // as 385-448 and 448-511 in group 3, do not overlap.
    for (size_t j = 0; j < i; ++j) {
      const SourceRect& o = cells[j];
      EXPECT_FALSE(c.left < o.right && o.left < c.right && c.top < o.bottom && o.top < c.bottom) << "with " << j;
    }
  }
}

}  // namespace
