// The built-in images against the layouts the engine samples: sizes, the rectangles drawn from
// each sheet, transparency (colour key, gutters, additive cells on black), tinted cells in grey,
// tiling seams and sprite orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/assets/asset_files.h"

namespace assettest {
namespace {

struct R {
  int l, t, r, b;  // right and bottom exclusive
};

enum Flags : unsigned {
  kOpaque = 1,         // alpha 255 everywhere
  kSheet = 2,          // transparent outer rows and columns
  kGutters = 4,        // nothing visible outside the listed rectangles
  kAdditive = 8,       // transparent texels are black (no glow under additive blending)
  kGrey = 16,          // tinted by vertex colour: visible texels are grey
  kPremultiplied = 32, // drawn both alpha-blended and additively: colour fades with alpha
  kTileX = 64,
  kTileY = 128,
  kBinaryAlpha = 256,
};

struct ImageSpec {
  const char* name;
  int w, h;
  unsigned flags;
  std::vector<R> rects;       // rectangles the engine draws from the image
  std::vector<R> grey_rects;  // cells tinted by vertex colour on an otherwise coloured sheet
};

std::vector<R> ShotRects() {
  const int groups[][2 + 16] = {
      {1, 20, 1, 20, 21, 40, 41, 60, 61, 80, 81, 100, 101, 120, 122, 141, 142, 161},
      {22, 40, 2, 11, 15, 23, 30, 39, 44, 53, 58, 67, 73, 82, 87, 96, 100, 110},
      {41, 62, 1, 20, 21, 40, 41, 60, 61, 80, 81, 100, 101, 120, 121, 140, 141, 160},
      {64, 90, 1, 27, 29, 55, 57, 83, 85, 111, 113, 139, 141, 167, 169, 195, 197, 223},
      {94, 114, 1, 21, 22, 42, 44, 64, 66, 86, 88, 108, 110, 130, 132, 152, 154, 174},
      {117, 135, 1, 14, 16, 29, 32, 45, 48, 61, 64, 77, 80, 93, 96, 109, 112, 125},
      {140, 158, 2, 12, 16, 26, 30, 40, 44, 54, 58, 68, 72, 82, 86, 96, 100, 110},
      {161, 170, 2, 11, 13, 22, 24, 33, 35, 44, 46, 55, 57, 66, 68, 77, 79, 88},
      {133, 162, 477, 510, 443, 476, 409, 442, 375, 408, 341, 374, 307, 340, 273, 306, 239, 272},
      {164, 197, 494, 509, 477, 492, 460, 475, 443, 458, 426, 441, 409, 424, 392, 407, 375, 390},
      {200, 218, 500, 510, 488, 498, 476, 486, 464, 474, 452, 462, 440, 450, 428, 438, 416, 426},
  };
  std::vector<R> out;
  for (const auto& g : groups)
    for (int c = 0; c < 8; ++c) out.push_back({g[2 + 2 * c], g[0], g[3 + 2 * c], g[1]});
  for (R big : {R{448, 1, 511, 64}, R{385, 1, 448, 64}, R{322, 1, 385, 64}, R{259, 1, 322, 64}, R{448, 64, 511, 127},
                R{385, 64, 448, 127}, R{322, 64, 385, 127}, R{259, 64, 322, 127}})
    out.push_back(big);
  for (R other : {R{3, 224, 32, 253}, R{2, 2, 19, 19}, R{15, 185, 23, 212}, R{32, 185, 52, 205}, R{54, 185, 71, 216},
                  R{73, 185, 101, 218}, R{103, 186, 123, 236}, R{126, 184, 161, 217}, R{162, 186, 190, 220}})
    out.push_back(other);
  return out;
}

std::vector<R> DigitRects() {
  std::vector<R> out;
  for (int d = 0; d < 10; ++d) out.push_back({36 * d, 0, 36 * d + 35, 31});
  return out;
}

const std::vector<ImageSpec>& Specs() {
  static const std::vector<ImageSpec> specs = {
      // The delay flash and laser origin glow take the delay colour from the vertex colour.
      {"Shot.png", 512, 256, kSheet | kGutters | kAdditive | kPremultiplied, ShotRects(), {{3, 224, 32, 253}}},
      {"Item.png", 128, 64, kSheet | kGutters,
       {{1, 1, 16, 16}, {20, 1, 35, 16}, {1, 20, 16, 35}, {20, 20, 35, 35}, {112, 1, 126, 11}}, {{112, 1, 126, 11}}},
      {"Font.png", 512, 32, kSheet | kGutters | kBinaryAlpha, DigitRects(), {}},
      {"System.png", 256, 512, kSheet | kGutters,
       {{1, 1, 127, 11}, {1, 24, 126, 34}, {1, 25, 127, 35}, {1, 24, 127, 36} /* the panel spans rows 24..35 */,
        {1, 38, 255, 44}, {1, 46, 255, 52}, {1, 64, 17, 81}, {4, 91, 10, 97}, {1, 135, 22, 156}, {1, 160, 48, 176},
        {1, 180, 129, 199}, {1, 384, 127, 511}, {128, 384, 255, 511}},
       {{1, 135, 22, 156}, {1, 384, 127, 511}, {128, 384, 255, 511}}},
      {"Effect.png", 256, 256, kSheet | kGutters | kAdditive | kGrey,
       {{1, 1, 63, 63}, {64, 1, 127, 64}, {1, 64, 14, 85}, {1, 85, 18, 113}, {1, 128, 128, 255}}, {}},
      {"STG_Frame.png", 640, 480, kOpaque,
       {{0, 0, 640, 16}, {0, 16, 32, 464}, {416, 16, 640, 464}, {0, 464, 640, 480}, {434, 179, 639, 207},
        {434, 216, 639, 244}, {560, 460, 640, 480}},
       {}},
      {"MagicCircle.png", 4096, 64, kAdditive | kGrey, {{0, 0, 4092, 63}}, {}},
      {"PowerOfAurelith.png", 512, 64, kTileX, {{1, 1, 384, 64}, {1, 1, 448, 64}}, {}},
      {"Bomb1A.png", 256, 256, kSheet | kGutters | kAdditive | kGrey, {{1, 1, 255, 255}}, {}},
      {"Bomb1B1.png", 256, 256, kSheet | kGutters | kAdditive | kGrey, {{1, 1, 255, 255}}, {}},
      {"Bomb1B2.png", 256, 256, kSheet | kGutters | kAdditive | kGrey, {{1, 1, 255, 255}}, {}},
      {"Bomb2A.png", 128, 128, kSheet | kGutters | kAdditive | kGrey, {{1, 1, 97, 97}}, {}},
      {"Bomb2B.png", 32, 32, kSheet | kGutters | kAdditive | kGrey, {{1, 1, 31, 31}}, {}},
      {"STG_Player01.png", 64, 256, kSheet | kGutters,
       {{1, 1, 47, 48}, {1, 49, 47, 96}, {1, 97, 47, 144}, {2, 162, 17, 177}}, {}},
      {"STG_Player11.png", 64, 256, kSheet | kGutters,
       {{1, 1, 47, 48}, {1, 49, 47, 96}, {1, 97, 47, 144}, {1, 162, 16, 177}}, {}},
      {"CutIn_PlayerChar01.png", 256, 384, kSheet, {{1, 1, 256, 384}}, {}},
      {"CutIn_PlayerChar11.png", 256, 384, kSheet, {{1, 1, 256, 384}}, {}},
      {"Select_Player01.png", 512, 512, kSheet | kGutters, {{1, 1, 270, 511}}, {}},
      {"Select_Player11.png", 512, 512, kSheet | kGutters, {{1, 1, 270, 511}}, {}},
      {"STG_Warden.png", 64, 64, kSheet | kGutters, {{1, 1, 63, 63}}, {}},
      {"CutIn_Warden.png", 256, 384, kSheet, {{1, 1, 256, 384}}, {}},
      {"Title.png", 640, 480, kOpaque, {{0, 0, 640, 480}}, {}},
      {"Menu01.png", 640, 480, kOpaque, {{0, 0, 640, 480}}, {}},
      {"BackGroundDefault01.png", 256, 256, kOpaque | kTileX | kTileY, {{0, 0, 255, 255}}, {}},
      {"BackGroundDefault02.png", 256, 256, kTileX | kTileY, {{0, 0, 255, 255}}, {}},
      {"BackGround_Default_Pool.png", 512, 512, kOpaque | kTileX | kTileY, {{0, 0, 511, 511}}, {}},
      {"BackGround_IceMountain.png", 256, 256, kOpaque | kTileX | kTileY, {{0, 0, 256, 256}}, {}},
      {"SystemText.png", 16, 16, kSheet, {}, {}},
      {"EnemyChar.png", 256, 256, kSheet, {}, {}},
  };
  return specs;
}

void PrintTo(const ImageSpec& s, std::ostream* os) { *os << s.name; }

bool Inside(const std::vector<R>& rects, int x, int y) {
  for (const R& r : rects)
    if (x >= r.l && x < r.r && y >= r.t && y < r.b) return true;
  return false;
}

class ImageRules : public ::testing::TestWithParam<ImageSpec> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DecodePng(ReadBytes(StagingDir() / GetParam().name), &img_)) << GetParam().name;
  }
  Rgba8Image img_;
};

TEST_P(ImageRules, SizeAndSampledRectangles) {
  const ImageSpec& s = GetParam();
  EXPECT_EQ(img_.width, s.w);
  EXPECT_EQ(img_.height, s.h);
  for (const R& r : s.rects) {
    EXPECT_TRUE(r.l >= 0 && r.t >= 0 && r.r <= img_.width && r.b <= img_.height) << r.l << "," << r.t;
    // Every sampled rectangle holds visible art.
    int visible = 0;
    for (int y = r.t; y < std::min(r.b, img_.height); ++y)
      for (int x = r.l; x < std::min(r.r, img_.width); ++x) visible += img_.at(x, y)[3] > 64;
    EXPECT_GT(visible, 0) << "empty cell at " << r.l << "," << r.t << "," << r.r << "," << r.b;
  }
}

TEST_P(ImageRules, TransparencyRules) {
  const ImageSpec& s = GetParam();
  int keyed_black = 0, not_opaque = 0, border = 0, outside = 0, glowing = 0, tinted = 0, premul = 0, soft = 0;
  for (int y = 0; y < img_.height; ++y)
    for (int x = 0; x < img_.width; ++x) {
      const uint8_t* p = img_.at(x, y);
      // The colour key turns exactly opaque black into a hole; none of our art relies on it.
      keyed_black += p[3] == 255 && p[0] == 0 && p[1] == 0 && p[2] == 0;
      not_opaque += p[3] != 255;
      bool edge = x == 0 || y == 0 || x == img_.width - 1 || y == img_.height - 1;
      border += edge && p[3] != 0;
      outside += !Inside(s.rects, x, y) && p[3] != 0;
      glowing += p[3] == 0 && (p[0] | p[1] | p[2]) != 0;
      bool grey_here = (s.flags & kGrey) || Inside(s.grey_rects, x, y);
      if (grey_here && p[3] > 8) tinted += std::max({std::abs(p[0] - p[1]), std::abs(p[1] - p[2]), std::abs(p[0] - p[2])}) > 3;
      premul += std::max({p[0], p[1], p[2]}) > p[3] + 2;
      soft += p[3] != 0 && p[3] != 255;
    }
  EXPECT_EQ(keyed_black, 0);
  if (s.flags & kOpaque) {
    EXPECT_EQ(not_opaque, 0);
  }
  if (s.flags & kSheet) {
    EXPECT_EQ(border, 0);
  }
  if (s.flags & kGutters) {
    EXPECT_EQ(outside, 0);
  }
  if (s.flags & kAdditive) {
    EXPECT_EQ(glowing, 0);
  }
  EXPECT_EQ(tinted, 0) << "tinted cells must be grey";
  if (s.flags & kPremultiplied) {
    EXPECT_EQ(premul, 0);
  }
  if (s.flags & kBinaryAlpha) {
    EXPECT_EQ(soft, 0);
  }
}

// Mean channel difference between the two wrap-around neighbours (last and first column or row)
// compared with the mean difference of neighbours inside the image.
void SeamScores(const Rgba8Image& img, bool horizontal, double* seam, double* inner) {
  double s = 0, in = 0;
  long ns = 0, ni = 0;
  const int n = horizontal ? img.width : img.height, m = horizontal ? img.height : img.width;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) {
      int ni2 = (i + 1) % n;
      const uint8_t* a = horizontal ? img.at(i, j) : img.at(j, i);
      const uint8_t* b = horizontal ? img.at(ni2, j) : img.at(j, ni2);
      double d = 0;
      for (int c = 0; c < 4; ++c) d += std::abs(a[c] - b[c]);
      if (ni2 == 0) s += d, ++ns;
      else in += d, ++ni;
    }
  *seam = s / ns;
  *inner = in / ni;
}

TEST_P(ImageRules, TilesWithoutSeam) {
  const ImageSpec& s = GetParam();
  for (bool horizontal : {true, false}) {
    if (!(s.flags & (horizontal ? kTileX : kTileY))) continue;
    double seam = 0, inner = 0;
    SeamScores(img_, horizontal, &seam, &inner);
    EXPECT_LE(seam, inner * 2.0 + 1.0) << (horizontal ? "left/right" : "top/bottom") << " seam";
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltInImages, ImageRules, ::testing::ValuesIn(Specs()),
                         [](const ::testing::TestParamInfo<ImageSpec>& i) {
                           std::string n = i.param.name;
                           n.erase(std::remove_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }), n.end());
                           return n;
                         });

TEST(SeamCheck, DetectsANonTilingImage) {
  // A left-to-right gradient does not tile: the check must see its seam.
  Rgba8Image g;
  g.width = g.height = 64;
  g.px.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &g.px[(y * 64 + x) * 4];
      p[0] = p[1] = p[2] = static_cast<uint8_t>(x * 4);
      p[3] = 255;
    }
  double seam = 0, inner = 0;
  SeamScores(g, true, &seam, &inner);
  EXPECT_GT(seam, inner * 2.0 + 1.0);
}

Rgba8Image Load(const char* name) {
  Rgba8Image img;
  EXPECT_TRUE(DecodePng(ReadBytes(StagingDir() / name), &img)) << name;
  return img;
}

TEST(MagicCircle, RingSeamAndUnusedRow) {
  // The 64 ring segments span x 0..4028, so column 4028 meets column 0 on the ring.
  Rgba8Image img = Load("MagicCircle.png");
  ASSERT_EQ(img.width, 4096);
  double diff = 0;
  for (int y = 0; y < 64; ++y)
    for (int c = 0; c < 4; ++c) diff += std::abs(img.at(0, y)[c] - img.at(4028, y)[c]);
  EXPECT_LE(diff / (64 * 4), 2.0);
  // Top and bottom halves mirror each other, so either orientation of the band looks the same.
  double mirror = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 4028; x += 7) mirror += std::abs(img.at(x, y)[3] - img.at(x, 62 - y)[3]);
  EXPECT_LE(mirror / (32.0 * 576), 24.0);
  for (int x = 0; x < 4096; ++x) ASSERT_EQ(img.at(x, 63)[3], 0) << x;
}

TEST(SpriteOrientation, ElongatedCellsPointUp) {
  // Sprites roll with their motion + 90 degrees: the pointed end is the top of the cell, so the
  // widest row lies in the lower half.
  struct Cell {
    const char* image;
    R r;
  } cells[] = {
      {"Shot.png", {1, 41, 20, 62}},      {"Shot.png", {1, 117, 14, 135}}, {"Shot.png", {500, 200, 510, 218}},
      {"Shot.png", {54, 185, 71, 216}},   {"Shot.png", {73, 185, 101, 218}}, {"Effect.png", {1, 64, 14, 85}},
  };
  for (const Cell& c : cells) {
    Rgba8Image img = Load(c.image);
    int best_row = -1, best = -1;
    for (int y = c.r.t; y < c.r.b; ++y) {
      int w = 0;
      for (int x = c.r.l; x < c.r.r; ++x) w += img.at(x, y)[3] > 100;
      if (w > best) best = w, best_row = y;
    }
    EXPECT_GT(best_row * 2, c.r.t + c.r.b - 1) << c.image << " cell at " << c.r.l << "," << c.r.t;
  }
}

TEST(ScreenFrame, FieldHoleAndScoreBoardAreCalm) {
  Rgba8Image img = Load("STG_Frame.png");
  // The score board (labels and digits draw over it) has little contrast.
  int lo = 255, hi = 0;
  for (int y = 50; y < 250; ++y)
    for (int x = 440; x < 630; ++x) {
      int l = (img.at(x, y)[0] + img.at(x, y)[1] + img.at(x, y)[2]) / 3;
      lo = std::min(lo, l), hi = std::max(hi, l);
    }
  EXPECT_LE(hi - lo, 48);
}

TEST(SelectPicture, FigureStaysLeftOfTheText) {
  for (const char* name : {"Select_Player01.png", "Select_Player11.png"}) {
    Rgba8Image img = Load(name);
    int left = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        if (x >= 270) {
          ASSERT_EQ(img.at(x, y)[3], 0) << name << " at " << x << "," << y;
        }
        left += img.at(x, y)[3] > 128;
      }
    EXPECT_GT(left, 20000) << name;  // a figure, not a speck
  }
}

TEST(DigitFont, WhiteFillDarkOutline) {
  Rgba8Image img = Load("Font.png");
  for (int d = 0; d < 10; ++d) {
    int white = 0, dark = 0;
    for (int y = 0; y < 31; ++y)
      for (int x = 36 * d; x < 36 * d + 35; ++x) {
        const uint8_t* p = img.at(x, y);
        if (p[3] == 0) continue;
        if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++white;
        else if (p[0] < 64 && p[1] < 64 && p[2] < 64) ++dark;
      }
    EXPECT_GT(white, 60) << d;
    EXPECT_GT(dark, 60) << d;
  }
}

}  // namespace
}  // namespace assettest

namespace assettest {
namespace {

TEST(TouchingCells, EdgesStayDark) {
  // The big orbs touch each other and the glyph band wraps sideways: their edge texels must be
  // dark, or linear filtering bleeds one into the next.
  Rgba8Image shot = Load("Shot.png");
  for (R r : {R{448, 1, 511, 64}, R{385, 1, 448, 64}, R{322, 1, 385, 64}, R{259, 1, 322, 64}, R{448, 64, 511, 127},
              R{385, 64, 448, 127}, R{322, 64, 385, 127}, R{259, 64, 322, 127}}) {
    for (int x = r.l; x < r.r; ++x) {
      EXPECT_LE(shot.at(x, r.t)[3], 8) << x;
      EXPECT_LE(shot.at(x, r.b - 1)[3], 8) << x;
    }
    for (int y = r.t; y < r.b; ++y) {
      EXPECT_LE(shot.at(r.l, y)[3], 8) << y;
      EXPECT_LE(shot.at(r.r - 1, y)[3], 8) << y;
    }
  }
  Rgba8Image band = Load("PowerOfAurelith.png");
  for (int x = 0; x < band.width; ++x) {
    EXPECT_EQ(band.at(x, 0)[3], 0) << x;
    EXPECT_EQ(band.at(x, 63)[3], 0) << x;
  }
}

}  // namespace
}  // namespace assettest
