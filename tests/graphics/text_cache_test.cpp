// The caches of text drawing: line textures kept across draws (and dropped least recently drawn
// first beyond their bound), glyphs kept per face, size, weight and slant; the pixels stay the same.
#include "framework/graphics/text_renderer.h"
#include "platform/font/text_raster.h"
#include "tests/graphics/graphics_fixture.h"

namespace sorvane_test {
namespace {

using namespace platform;

class TextCacheTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    graphics_->SetBlendMode(1);
    renderer_.SetColor(1, 64, 64, 255, 255, 255, 255);
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
  }
  void TearDown() override {
    device()->SetDrawRecording(false);
    device()->ClearDrawLog();
  }
  std::vector<uint32_t> Picture() {
    std::vector<uint32_t> p;
    EXPECT_TRUE(device()->ReadPixels(nullptr, 0, 0, 320, 64, &p));
    return p;
  }
  // The texture of the last draw.
  const DeviceTexture* LastTexture() {
    return device()->GetDrawLog().empty() ? nullptr : device()->GetDrawLog().back().texture;
  }
  void Draw(const std::string& text, int size = 16, uint32_t colour = 0xFFFFFFFF, int face = 1, int bold = 0,
            int italic = 0, int underline = 0) {
    renderer_.DrawText(text, 8, 8, size, colour, face, bold, italic, underline);
  }
  CTextRenderer renderer_{graphics_};
};

TEST_F(TextCacheTest, ARepeatedLineReusesItsTextureWithTheSamePixels) {
  // The line as a texture of its own, drawn where DrawText draws it.
  auto reference = renderer_.RenderToTexture("Start \xD6\xD0\xCE\xC4 game", 16, 1, 0, 0, 0);
  ASSERT_NE(reference, nullptr);
  const int w = reference->GetImageWidth(), h = reference->GetImageHeight();
  reference->DrawRect(0, 0, w, h, 8, 8, 8 + w, 8 + h, 0xFFFFFFFF, 0xFFFFFF);
  const std::vector<uint32_t> expected = Picture();
  int lit = 0;
  for (uint32_t p : expected) lit += p != 0xFF000000u;
  ASSERT_GT(lit, 50);

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
    Draw("Start \xD6\xD0\xCE\xC4 game");
    EXPECT_TRUE(Picture() == expected) << "the kept texture draws what a fresh one draws";
  }
  const DeviceTexture* kept = LastTexture();
  EXPECT_EQ(device()->GetDrawLog()[device()->GetDrawLog().size() - 2].texture, kept);
  EXPECT_EQ(renderer_.GetLineCacheCount(), 1u);
  EXPECT_EQ(renderer_.GetLineCacheBytes(), size_t(reference->GetWidth()) * reference->GetHeight() * 4);
  // The vertex colour belongs to the draw, not the texture.
  Draw("Start \xD6\xD0\xCE\xC4 game", 16, 0x80FF0000);
  EXPECT_EQ(LastTexture(), kept);
  EXPECT_EQ(device()->GetDrawLog().back().ScreenVertices()[0].diffuse, 0x80FF0000u);
  EXPECT_EQ(device()->GetTextureStageState(0, D3DTSS_MAGFILTER), uint32_t{D3DTEXF_NONE});

  // Any other text, size, face or style, or other gradient colours, is a line of its own.
  Draw("Start \xD6\xD0\xCE\xC4 gamE");
  Draw("Start \xD6\xD0\xCE\xC4 game", 17);
  Draw("Start \xD6\xD0\xCE\xC4 game", 16, 0xFFFFFFFF, 0);
  Draw("Start \xD6\xD0\xCE\xC4 game", 16, 0xFFFFFFFF, 1, 1);
  Draw("Start \xD6\xD0\xCE\xC4 game", 16, 0xFFFFFFFF, 1, 0, 1);
  Draw("Start \xD6\xD0\xCE\xC4 game", 16, 0xFFFFFFFF, 1, 0, 0, 1);
  renderer_.SetColor(1, 255, 0, 0, 255, 255, 255);
  Draw("Start \xD6\xD0\xCE\xC4 game");
  renderer_.SetColor(0, 255, 0, 0, 255, 255, 255);
  Draw("Start \xD6\xD0\xCE\xC4 game");
  renderer_.SetColor(0, 1, 2, 3, 4, 5, 6);  // colours without the gradient make no difference
  Draw("Start \xD6\xD0\xCE\xC4 game");
  EXPECT_EQ(renderer_.GetLineCacheCount(), 9u);
  renderer_.SetColor(1, 64, 64, 255, 255, 255, 255);
  Draw("Start \xD6\xD0\xCE\xC4 game");
  EXPECT_EQ(LastTexture(), kept);
}

TEST_F(TextCacheTest, KeptLinesStayWithinTheirBoundLeastRecentlyDrawnFirst) {
  // Every line here is 8 to 10 characters at size 16: a 64 x 32 or 128 x 32 texture.
  Draw("line AAAA");
  const DeviceTexture* a = LastTexture();
  const size_t lineBytes = renderer_.GetLineCacheBytes();
  ASSERT_GT(lineBytes, 0u);
  renderer_.SetLineCacheBudget(2 * lineBytes);
  Draw("line BBBB");
  Draw("line AAAA");  // A is now the most recently drawn
  EXPECT_EQ(LastTexture(), a);
  Draw("line CCCC");  // B goes
  EXPECT_EQ(renderer_.GetLineCacheCount(), 2u);
  EXPECT_LE(renderer_.GetLineCacheBytes(), 2 * lineBytes);
  Draw("line AAAA");
  EXPECT_EQ(LastTexture(), a) << "kept";
  for (const char* text : {"line DDDD", "line EEEE", "line FFFF", "line GGGG"}) {
    Draw(text);
    EXPECT_LE(renderer_.GetLineCacheBytes(), 2 * lineBytes);
  }
  // A bound below one line keeps nothing, and the line is still drawn.
  renderer_.SetLineCacheBudget(lineBytes - 1);
  EXPECT_EQ(renderer_.GetLineCacheCount(), 0u);
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  Draw("line HHHH");
  EXPECT_EQ(renderer_.GetLineCacheCount(), 0u);
  int lit = 0;
  for (uint32_t p : Picture()) lit += p != 0xFF000000u;
  EXPECT_GT(lit, 20);
}

TEST(GlyphCache, StaysWithinItsBoundAndKeepsTheCoverage) {
  TextRaster& raster = TextRaster::Instance();
  ASSERT_TRUE(raster.HasFont(1));
  // Forty different Han characters (GB2312 row 0xB0), regular and bold italic.
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::string{'\xB0', static_cast<char>(0xA1 + i)};
  auto coverage = [&](const FontSpec& font, TextLayout* layout) {
    *layout = raster.LayOutLine(text, font);
    std::vector<uint8_t> map;
    raster.Draw(*layout, font, &map, 2048, 64);
    return map;
  };
  FontSpec regular, boldItalic;
  regular.size = boldItalic.size = 32;
  boldItalic.weight = 700;
  boldItalic.italic = true;
  TextLayout l1, l2, l3, l4;
  const std::vector<uint8_t> plain = coverage(regular, &l1);
  const std::vector<uint8_t> styled = coverage(boldItalic, &l2);
  EXPECT_NE(plain, styled);
  EXPECT_GT(l2.width, l1.width) << "emboldening widens the advances";
  raster.SetGlyphCacheBudget(3000);  // a few glyphs at a time
  EXPECT_LE(raster.GetGlyphCacheBytes(), 3000u);
  EXPECT_EQ(coverage(regular, &l3), plain);
  EXPECT_EQ(l3.width, l1.width);
  EXPECT_LE(raster.GetGlyphCacheBytes(), 3000u);
  EXPECT_EQ(coverage(boldItalic, &l4), styled);
  EXPECT_EQ(l4.width, l2.width);
  EXPECT_LE(raster.GetGlyphCacheBytes(), 3000u);
  raster.SetGlyphCacheBudget(size_t{4} << 20);
}

TEST(GlyphCache, GoesLeastRecentlyUsedFirstByTheBytesOfEachGlyph) {
  TextRaster& raster = TextRaster::Instance();
  ASSERT_TRUE(raster.HasFont(1));
  raster.SetGlyphCacheBudget(0);
  raster.SetGlyphCacheBudget(size_t{4} << 20);
  ASSERT_EQ(raster.GetGlyphCacheCount(), 0u);
  // Han characters of GB2312 row 0xB0, one a draw.
  auto han = [](int i) { return std::string{'\xB0', static_cast<char>(0xA1 + i)}; };
  auto draw = [&](const std::string& text, int size) {
    FontSpec font;
    font.size = size;
    std::vector<uint8_t> map;
    raster.Draw(raster.LayOutLine(text, font), font, &map, size + 16, size + 16);
  };
  // Twenty small glyphs, then a large one: its bitmap (of up to 512 x 512 bits) is some tens of
  // times a small one's bytes.
  for (int i = 0; i < 20; ++i) draw(han(i), 16);
  const size_t smallBytes = raster.GetGlyphCacheBytes();
  draw(han(40), 512);
  const size_t largeBytes = raster.GetGlyphCacheBytes() - smallBytes;
  ASSERT_EQ(raster.GetGlyphCacheCount(), 21u);
  EXPECT_GT(largeBytes, 8u * 1024);
  EXPECT_GT(largeBytes, 50 * smallBytes / 20);
  // With the bound at what is held now, ten more small glyphs push out about ten of the oldest small
  // ones, and the large one, newer than those, stays.
  raster.SetGlyphCacheBudget(smallBytes + largeBytes);
  for (int i = 20; i < 30; ++i) draw(han(i), 16);
  EXPECT_LE(raster.GetGlyphCacheBytes(), smallBytes + largeBytes);
  EXPECT_GE(raster.GetGlyphCacheCount(), 18u);
  EXPECT_LE(raster.GetGlyphCacheCount(), 22u);
  uint64_t rendered = raster.GlyphsRendered();
  draw(han(40), 512);
  EXPECT_EQ(raster.GlyphsRendered(), rendered) << "the large glyph was kept";
  draw(han(29), 16);
  EXPECT_EQ(raster.GlyphsRendered(), rendered) << "so was the newest small one";
  draw(han(0), 16);
  EXPECT_EQ(raster.GlyphsRendered(), rendered + 1) << "the oldest went";
  // One large glyph more goes beyond the bound by its size: the least recently used go until it fits,
  // many small ones for one large.
  rendered = raster.GlyphsRendered();
  const size_t before = raster.GetGlyphCacheCount();
  draw(han(41), 512);
  EXPECT_LE(raster.GetGlyphCacheBytes(), smallBytes + largeBytes);
  EXPECT_LT(raster.GetGlyphCacheCount(), before) << "it took the room of several";
  draw(han(41), 512);
  EXPECT_EQ(raster.GlyphsRendered(), rendered + 1);
  raster.SetGlyphCacheBudget(size_t{4} << 20);
}

}  // namespace
}  // namespace sorvane_test
