// Text rendered into textures through FreeType with the fixed CJK fonts, read back as texels and pixels.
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

TEST(TextRaster, WrapsAtSpacesBetweenCjkInsideLongWordsAndAtNewlines) {
  TextRaster& raster = TextRaster::Instance();
  ASSERT_TRUE(raster.HasFont(1));
  FontSpec font;
  font.size = 16;
  const int a = raster.LayOutLine("a", font).width;
  ASSERT_GT(a, 0);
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
  EXPECT_EQ(CTextRenderer::TextureSide(0), 2);
  EXPECT_EQ(CTextRenderer::TextureSide(64), 128);
  EXPECT_EQ(CTextRenderer::TextureSide(100), 128);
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
