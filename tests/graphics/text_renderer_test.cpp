// Text rendered into textures through FreeType with the fixed CJK fonts, read back as texels and pixels.
#include <string>
#include <vector>

#include "framework/graphics/power_of_two.h"
#include "framework/graphics/text_renderer.h"
#include "platform/font/text_raster.h"
#include "tests/graphics/graphics_fixture.h"

namespace sorvane_test {
namespace {

using namespace platform;

int LitIn(const std::vector<uint32_t>& pixels, int stride, int x0, int y0, int x1, int y1, uint32_t background) {
  int lit = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) lit += pixels[size_t(y) * stride + x] != background;
  return lit;
}

TEST(TextRaster, DecodesTheSystemCodePageWithQuestionMarksForBadBytes) {
  EXPECT_EQ(TextRaster::Decode("A\xD6\xD0\xCE\xC4z"), U"A中文z");
  EXPECT_EQ(TextRaster::Decode("x\x81"), U"x?") << "a lead byte without its trail byte";
  EXPECT_EQ(TextRaster::Decode("\xFF"), U"?");
}

// The first face at 16 pixels, and the width of an "a" in it.
class TextRasterAt16 : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(raster.HasFont(1));
    font.size = 16;
    a = raster.LayOutLine("a", font).width;
    ASSERT_GT(a, 0);
  }
  TextRaster& raster = TextRaster::Instance();
  FontSpec font;
  int a = 0;
};

TEST_F(TextRasterAt16, WrapsAtSpacesBetweenCjkInsideLongWordsAndAtNewlines) {
  TextLayout l = raster.LayOutWrapped("aa aa", a * 3, font);
  EXPECT_EQ(l.lines, (std::vector<std::u32string>{U"aa", U"aa"}));
  EXPECT_EQ(l.height, 2 * l.lineHeight);
  l = raster.LayOutWrapped("aaaaaaa", a * 3, font);
  EXPECT_EQ(l.lines, (std::vector<std::u32string>{U"aaa", U"aaa", U"a"}));
  const int han = raster.LayOutLine("\xD6\xD0", font).width;
  l = raster.LayOutWrapped("\xD6\xD0\xCE\xC4\xD6\xD0", han * 2, font);
  EXPECT_EQ(l.lines, (std::vector<std::u32string>{U"中文", U"中"}));
  l = raster.LayOutWrapped("a\nb", a * 10, font);
  EXPECT_EQ(l.lines, (std::vector<std::u32string>{U"a", U"b"}));
  EXPECT_LE(l.width, a * 10);
}

TEST(TextRaster, LayoutsOfHugeTextsStopAtWhatCanShow) {
  // A line's layout keeps the characters that can show in its window, and what it draws there is the
  // picture of the whole text.
  TextRaster& raster = TextRaster::Instance();
  ASSERT_TRUE(raster.HasFont(1));
  FontSpec font;
  font.size = 16;
  constexpr int kExtent = 1024;
  const int a = raster.LayOutLine("a", font).width;
  ASSERT_GT(a, 0);
  const std::string letters(10 << 20, 'a'), controls(10 << 20, '\x01');
  std::string words;
  while (words.size() < (10u << 20)) words += "ab cd\xD6\xD0 ";

  const TextLayout line = raster.LayOutLine(letters, font, 0, kExtent);
  EXPECT_FALSE(line.whole);
  EXPECT_EQ(line.origin, 0);
  EXPECT_GE(line.width, kExtent);
  EXPECT_LE(line.lines[0].size(), size_t(kExtent + 3 * line.lineHeight) / a + 2) << "the walk stops past the window";
  // Control characters take no room and are left out: ten megabytes of them are an empty line.
  const TextLayout none = raster.LayOutLine(controls, font, 0, kExtent);
  EXPECT_TRUE(none.whole);
  EXPECT_TRUE(none.lines[0].empty());
  EXPECT_EQ(none.width, 0);
  // Drawn into a map of the window, it is the picture of the whole text (here: of twice the characters).
  const TextLayout whole = raster.LayOutLine(letters.substr(0, 2 * line.lines[0].size()), font);
  EXPECT_TRUE(whole.whole);
  std::vector<uint8_t> bounded, unbounded;
  raster.Draw(line, font, &bounded, kExtent, 16);
  raster.Draw(whole, font, &unbounded, kExtent, 16);
  EXPECT_EQ(bounded, unbounded);

  // Wrapped: the lines end one past the first that starts a line height below the extent.
  const TextLayout wrapped = raster.LayOutWrapped(words, 200, font, kExtent);
  const size_t lastLines = kExtent / wrapped.lineHeight + 2;
  EXPECT_LE(wrapped.lines.size(), lastLines + 1);
  EXPECT_GE(wrapped.height, kExtent + wrapped.lineHeight);
  const TextLayout wrappedWhole = raster.LayOutWrapped(words.substr(0, 100000), 200, font);
  ASSERT_GT(wrappedWhole.lines.size(), lastLines);
  for (size_t i = 0; i < lastLines; ++i) ASSERT_EQ(wrapped.lines[i], wrappedWhole.lines[i]) << i;
  raster.Draw(wrapped, font, &bounded, 200, kExtent);
  raster.Draw(wrappedWhole, font, &unbounded, 200, kExtent);
  EXPECT_EQ(bounded, unbounded);
  // One word wrapped into a width of nothing: a character a line, as many lines as show.
  EXPECT_LE(raster.LayOutWrapped(letters, 0, font, kExtent).lines.size(), lastLines + 1);
  EXPECT_LE(raster.LayOutWrapped(controls, 0, font, kExtent).lines[0].size(), TextRaster::kMaxWrappedCharacters);

  // A text that fits is laid out alike with the window or without.
  for (const char* text : {"abc \xD6\xD0 def", "", "\x01\x02x"}) {
    EXPECT_EQ(raster.LayOutLine(text, font, 0, kExtent).lines, raster.LayOutLine(text, font).lines);
    EXPECT_EQ(raster.LayOutLine(text, font, 0, kExtent).width, raster.LayOutLine(text, font).width);
    EXPECT_EQ(raster.LayOutWrapped(text, 40, font, kExtent).lines, raster.LayOutWrapped(text, 40, font).lines);
  }
  EXPECT_EQ(TextRaster::PrefixBytes("a\xD6\xD0" "b", 2), 3u);
  EXPECT_EQ(TextRaster::PrefixBytes("a\xD6", 5), 2u) << "a lead byte at the end is one character";
}

TEST_F(TextRasterAt16, TheEndOfATextFarToTheLeftAndTextAfterControlCharactersShow) {
  const std::string letters(10 << 20, 'a');
  // The window is the last 500 pixels of the letters and what follows them.
  const int64_t end = int64_t(letters.size()) * a;
  const TextLayout far = raster.LayOutLine(letters + "xyz", font, end - 500, end + 500);
  EXPECT_TRUE(far.whole);
  EXPECT_EQ(far.width, end + raster.LayOutLine("xyz", font).width);
  EXPECT_LE(far.lines[0].size(), size_t(600 / a) + 8) << "only what can reach into the window is kept";
  EXPECT_GT(far.origin, end - 600);
  // Its picture there is that of a short text ending alike.
  const size_t n = 1000 / a + 8;
  const TextLayout near = raster.LayOutLine(std::string(n, 'a') + "xyz", font);
  std::vector<uint8_t> farMap, nearMap;
  raster.Draw(far, font, &farMap, 1000, 16, end - 500, 0);
  raster.Draw(near, font, &nearMap, 1000, 16, int64_t(n) * a - 500, 0);
  EXPECT_EQ(farMap, nearMap);
  int lit = 0;
  for (uint8_t t : farMap) lit += t;
  EXPECT_GT(lit, 100);

  // Thousands of control characters before a text change nothing of it.
  const TextLayout after = raster.LayOutLine(std::string(100000, '\x01') + "xyz", font, 0, 1000);
  EXPECT_EQ(after.lines[0], U"xyz");
  std::vector<uint8_t> plain;
  raster.Draw(after, font, &farMap, 64, 16);
  raster.Draw(raster.LayOutLine("xyz", font), font, &plain, 64, 16);
  EXPECT_EQ(farMap, plain);
}

TEST(TextRaster, ALineOfLargeGlyphsRendersOnlyWhatShows) {
  // 32,768 CJK characters at size 1024 (every double-byte character of the code page in turn, its
  // ~21,900 all distinct): the layout loads the few glyphs before the window's edge and drawing
  // renders the one or two whose ink lands on the map.
  TextRaster& raster = TextRaster::Instance();
  ASSERT_TRUE(raster.HasFont(1));
  std::string text;
  while (text.size() < 2 * 32768)
    for (int lead = 0x81; lead <= 0xFE && text.size() < 2 * 32768; ++lead)
      for (int trail = 0x40; trail <= 0xFE && text.size() < 2 * 32768; ++trail)
        if (trail != 0x7F) text += {char(lead), char(trail)};
  ASSERT_EQ(TextRaster::Decode(text).size(), 32768u);
  FontSpec font;
  font.size = 1024;
  const size_t glyphsBefore = raster.GetGlyphCacheCount();
  const uint64_t renderedBefore = raster.GlyphsRendered();
  const TextLayout layout = raster.LayOutLine(text, font, 0, 640);
  EXPECT_FALSE(layout.whole);
  EXPECT_LE(layout.lines[0].size(), 8u);
  EXPECT_LE(raster.GetGlyphCacheCount(), glyphsBefore + 8);
  std::vector<uint8_t> map;
  raster.Draw(layout, font, &map, 640, 480);
  EXPECT_GE(raster.GlyphsRendered() - renderedBefore, 1u);
  EXPECT_LE(raster.GlyphsRendered() - renderedBefore, 2u);
  int lit = 0;
  for (uint8_t t : map) lit += t;
  EXPECT_GT(lit, 1000);
}

TEST(TextRaster, PositiveSizesAreTheCellHeight) {
  TextRaster& raster = TextRaster::Instance();
  for (int face : {0, 1}) {
    FontSpec font;
    font.face = face;
    font.size = 20;
    EXPECT_EQ(raster.LayOutLine("x", font).lineHeight, 20);
    font.size = -20;
    EXPECT_GT(raster.LayOutLine("x", font).lineHeight, 20) << "a negative size is the em height";
  }
}

TEST_F(GraphicsTest, TextTexturesArePowersOfTwoAboveTheTextSize) {
  CTextRenderer renderer(graphics_);
  struct Case {
    int32_t n, side;
  };
  for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 4}, Case{64, 128}, Case{100, 128}, Case{128, 256},
                       Case{464, 512}, Case{640, 1024}, Case{-5, 2}})
    EXPECT_EQ(PowerOfTwoAbove(c.n), c.side) << c.n;
  auto empty = renderer.RenderToTexture("", 16, 1, 0, 0, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetWidth(), 2);
  EXPECT_EQ(empty->GetImageWidth(), 0);
  EXPECT_EQ(empty->GetImageHeight(), 16);
  EXPECT_EQ(empty->GetHeight(), 32);
}

TEST(TextGradient, RestartsOnEveryLineInFourBitSteps) {
  CTextRenderer renderer(nullptr);
  renderer.SetColor(1, 0, 0, 255, 255, 0, 0);  // top red, bottom blue
  EXPECT_EQ(renderer.GradientTexel(0, 16), 0xFFFF0000u);
  EXPECT_EQ(renderer.GradientTexel(8, 16), 0xFF880077u);
  EXPECT_EQ(renderer.GradientTexel(15, 16), 0xFF1100EEu);
  EXPECT_EQ(renderer.GradientTexel(16, 16), 0xFFFF0000u);
  EXPECT_EQ(renderer.GradientTexel(3, 0), 0xFFFF0000u) << "a zero line height counts as 1";
  renderer.SetColor(0, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(renderer.GradientTexel(5, 16), 0xFFFFFFFFu);
  renderer.SetColor(1, 999, -5, 64, 255, 255, 255);
  EXPECT_EQ(renderer.GradientTexel(15, 16), 0xFFFF1144u) << "components clamp to 0..255";
}

TEST_F(GraphicsTest, ChineseTextIsDrawnWithLitTexelsOnly) {
  CTextRenderer renderer(graphics_);
  renderer.SetColor(0, 0, 0, 0, 0, 0, 0);
  graphics_->SetBlendMode(1);
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000040, 1.0f);
  renderer.DrawText("\xD6\xD0\xCE\xC4", 10, 20, 24, 0xFFFFFFFF, 1, 0, 0, 0);  // two Han characters
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(device()->ReadPixels(nullptr, 0, 0, 80, 60, &pixels));
  const int first = LitIn(pixels, 80, 10, 20, 32, 44, 0xFF000040);
  const int second = LitIn(pixels, 80, 34, 20, 58, 44, 0xFF000040);
  EXPECT_GT(first, 30) << "the first character shows";
  EXPECT_GT(second, 30) << "the second character shows";
  EXPECT_EQ(LitIn(pixels, 80, 0, 0, 80, 20, 0xFF000040), 0) << "nothing above the text";
  for (uint32_t p : pixels) ASSERT_TRUE(p == 0xFF000040u || p == 0xFFFFFFFFu) << std::hex << p;
  // Bold text lights more texels than regular text.
  auto regular = renderer.RenderToTexture("\xD6\xD0", 24, 1, 0, 0, 0);
  auto bold = renderer.RenderToTexture("\xD6\xD0", 24, 1, 1, 0, 0);
  ASSERT_NE(regular, nullptr);
  ASSERT_NE(bold, nullptr);
  auto count = [&](CTexture* t) {
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000040, 1.0f);
    t->DrawRect(0, 0, t->GetImageWidth(), t->GetImageHeight(), 0, 0, t->GetImageWidth(), t->GetImageHeight(),
                0xFFFFFFFF, 0xFFFFFF);
    std::vector<uint32_t> p;
    device()->ReadPixels(nullptr, 0, 0, 64, 32, &p);
    return LitIn(p, 64, 0, 0, 64, 32, 0xFF000040);
  };
  EXPECT_GT(count(bold.get()), count(regular.get()));
  renderer.SetColor(1, 64, 64, 255, 255, 255, 255);
}

// The gradient colour of row m of a line as the 4-bit texel holds it, each channel expanded by 17.
uint32_t GradientAt(int m, int lineHeight, const int top[3], const int bottom[3]) {
  uint32_t argb = 0xFF000000;
  for (int i = 0; i < 3; ++i) {
    const int c = top[i] + (bottom[i] - top[i]) * m / lineHeight;
    argb |= uint32_t((c >> 4) * 17) << (16 - 8 * i);
  }
  return argb;
}

TEST_F(GraphicsTest, DrawnTextRunsFromItsTopColourToItsBottomColourOnEveryLine) {
  const int top[3] = {255, 0, 0}, bottom[3] = {0, 0, 255};
  CTextRenderer renderer(graphics_);
  renderer.SetColor(1, bottom[0], bottom[1], bottom[2], top[0], top[1], top[2]);
  // Two wrapped lines of a character whose strokes reach from near the top of the cell to near its
  // bottom; the whole texture is drawn, so rows below the text show too.
  auto texture = renderer.RenderToTextureInRect("\xD6\xD0\n\xD6\xD0", 0, 0, 64, 200, 32, 1, 0, 0, 0);
  ASSERT_NE(texture, nullptr);
  const int w = texture->GetWidth(), h = texture->GetHeight(), lineHeight = 32;
  ASSERT_EQ(texture->GetImageHeight(), 2 * lineHeight);
  ASSERT_EQ(h, 128);
  graphics_->SetBlendMode(1);
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  texture->DrawRect(0, 0, w, h, 0, 0, w, h, 0xFFFFFFFF, 0xFFFFFF);
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(device()->ReadPixels(nullptr, 0, 0, w, h, &pixels));
  int firstLit[2] = {-1, -1}, lastLit[2] = {-1, -1};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixels[size_t(y) * w + x];
      if (p == 0xFF000000u) continue;
      ASSERT_LT(y, 2 * lineHeight) << "rows below the text stay empty";
      const int line = y / lineHeight, m = y % lineHeight;
      ASSERT_TRUE(ColorNear(p, GradientAt(m, lineHeight, top, bottom))) << "row " << y;
      if (firstLit[line] < 0) firstLit[line] = m;
      lastLit[line] = m;
    }
  }
  for (int line = 0; line < 2; ++line) {
    SCOPED_TRACE(line);
    ASSERT_GE(firstLit[line], 0);
    EXPECT_LT(firstLit[line], lineHeight / 4);
    EXPECT_GT(lastLit[line], lineHeight * 3 / 4);
  }
  // The second line starts over; its top is red and its bottom blue like the first's.
  EXPECT_EQ(firstLit[0], firstLit[1]);
  EXPECT_EQ(lastLit[0], lastLit[1]);
  const uint32_t topColour = GradientAt(firstLit[0], lineHeight, top, bottom);
  const uint32_t bottomColour = GradientAt(lastLit[0], lineHeight, top, bottom);
  EXPECT_GT((topColour >> 16) & 0xFF, topColour & 0xFF) << "red above";
  EXPECT_GT(bottomColour & 0xFF, (bottomColour >> 16) & 0xFF) << "blue below";
  renderer.SetColor(1, 64, 64, 255, 255, 255, 255);
}

TEST_F(GraphicsTest, TextTexturesStayWithinTheDeviceLimit) {
  CTextRenderer renderer(graphics_);
  const int maxSide = device()->GetMaxTextureSize();
  // A line far wider than the largest texture: the texture stops at the limit and the text is cut.
  std::string line;
  for (int i = 0; i < 1000; ++i) line += "\xD6\xD0";
  auto wide = renderer.RenderToTexture(line, 32, 1, 0, 0, 0);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->GetWidth(), maxSide);
  EXPECT_LE(wide->GetImageWidth(), maxSide);
  EXPECT_EQ(wide->GetHeight(), 64);
  graphics_->SetBlendMode(1);
  wide->DrawRect(0, 0, 600, 32, 0, 0, 600, 32, 0xFFFFFFFF, 0xFFFFFF);
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(device()->ReadPixels(nullptr, 0, 0, 600, 32, &pixels));
  EXPECT_GT(LitIn(pixels, 600, 0, 0, 600, 32, 0xFF000000), 300) << "the part that fits shows";
  // Rendering leaves the texture filter at point sampling.
  graphics_->SetTextureFilter(6);
  renderer.RenderToTexture("a", 16, 0, 0, 0, 0);
  EXPECT_EQ(device()->GetTextureStageState(0, D3DTSS_MAGFILTER), uint32_t{D3DTEXF_NONE});
  EXPECT_EQ(device()->GetTextureStageState(0, D3DTSS_MINFILTER), uint32_t{D3DTEXF_NONE});
}

TEST_F(GraphicsTest, AHugeLineIsDrawnAndKeptAsTheCharactersItCanShow) {
  CTextRenderer renderer(graphics_);
  std::string huge(10 << 20, 'a');
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  graphics_->SetBlendMode(1);
  renderer.DrawText(huge, 0, 0, 16, 0xFFFFFFFF, 1, 0, 0, 0);
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(device()->ReadPixels(nullptr, 0, 0, 640, 16, &pixels));
  EXPECT_GT(LitIn(pixels, 640, 0, 0, 640, 16, 0xFF000000), 300) << "the line shows across the screen";
  ASSERT_EQ(renderer.GetLineCacheCount(), 1u);
  // The texture holds the part that shows: one screen wide (in the power of two above it).
  EXPECT_EQ(renderer.GetLineCacheBytes(), size_t{1024} * 32 * 4);
  // Texts alike in what shows are one kept line.
  huge.back() = 'b';
  renderer.DrawText(huge, 0, 0, 16, 0xFFFFFFFF, 1, 0, 0, 0);
  renderer.DrawText(huge.substr(0, 1000), 0, 0, 16, 0xFFFFFFFF, 1, 0, 0, 0);
  EXPECT_EQ(renderer.GetLineCacheCount(), 1u);
  renderer.DrawText(huge.substr(0, 10), 0, 0, 16, 0xFFFFFFFF, 1, 0, 0, 0);
  EXPECT_EQ(renderer.GetLineCacheCount(), 2u);
}

// The pixels of the screen's top 640 x 32 after the renderer draws `text` at (x, 8).
std::vector<uint32_t> DrawnLine(CDirectGraphics* graphics, CTextRenderer& renderer, const std::string& text, int32_t x) {
  platform::GraphicsDevice* device = graphics->GetDevice();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  graphics->SetBlendMode(1);
  renderer.DrawText(text, x, 8, 16, 0xFFFFFFFF, 1, 0, 0, 1);
  std::vector<uint32_t> pixels;
  EXPECT_TRUE(device->ReadPixels(nullptr, 0, 0, 640, 32, &pixels));
  return pixels;
}

TEST_F(GraphicsTest, TextStartingFarLeftOfTheScreenShowsItsEnd) {
  CTextRenderer renderer(graphics_);
  TextRaster& raster = TextRaster::Instance();
  FontSpec font;
  font.size = 16;
  const int a = raster.LayOutLine("a", font).width;
  // Ten megabytes of letters and a word, placed so that the word starts at x = 300.
  const std::string tail = "word";
  const int32_t farX = 300 - int32_t(10 << 20) * a;
  const std::vector<uint32_t> far = DrawnLine(graphics_, renderer, std::string(10 << 20, 'a') + tail, farX);
  const std::vector<uint32_t> near = DrawnLine(graphics_, renderer, std::string(400 / a + 8, 'a') + tail,
                                               300 - int32_t(400 / a + 8) * a);
  EXPECT_EQ(far, near);
  EXPECT_GT(LitIn(far, 640, 300, 0, 400, 32, 0xFF000000), 20) << "the word shows";
  EXPECT_GT(LitIn(far, 640, 0, 0, 300, 32, 0xFF000000), 300) << "and the letters before it";
  EXPECT_EQ(LitIn(far, 640, 400, 0, 640, 32, 0xFF000000), 0) << "nothing after it";
}

TEST_F(GraphicsTest, TextAfterThousandsOfControlCharactersShows) {
  CTextRenderer renderer(graphics_);
  const std::vector<uint32_t> after = DrawnLine(graphics_, renderer, std::string(100000, '\x01') + "text", 20);
  const std::vector<uint32_t> plain = DrawnLine(graphics_, renderer, "text", 20);
  EXPECT_EQ(after, plain);
  EXPECT_GT(LitIn(after, 640, 0, 0, 640, 32, 0xFF000000), 40);
}

TEST(TextRendererWithoutDevice, MakesNoTextureAndDrawsNothing) {
  CDirectGraphics graphics;  // never initialised: no device
  CTextRenderer renderer(&graphics);
  EXPECT_EQ(renderer.RenderToTexture("abc", 16, 1, 0, 0, 0), nullptr);
  EXPECT_EQ(renderer.RenderToTextureInRect("abc", 0, 0, 50, 50, 16, 1, 0, 0, 0), nullptr);
  renderer.DrawText("abc", 0, 0, 16, 0xFFFFFFFF, 1, 0, 0, 0);
}

TEST_F(GraphicsTest, WrappedTextFillsItsRectangleWidth) {
  CTextRenderer renderer(graphics_);
  auto texture = renderer.RenderToTextureInRect("aaa bbb ccc ddd", 0, 0, 40, 100, 14, 0, 1, 0, 0);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetImageWidth(), 40);
  EXPECT_EQ(texture->GetImageHeight() % 14, 0);
  EXPECT_GE(texture->GetImageHeight(), 28) << "more than one line";
  EXPECT_EQ(texture->GetWidth(), 64);
}

}  // namespace
}  // namespace sorvane_test
