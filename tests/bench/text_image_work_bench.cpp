// What the work a load or a text makes costs, in thread CPU time, so that the steps it is charged
// (platform/font/text_raster.h, framework/graphics/texture.h) follow the time it takes: a picture's
// pixels decoded; a line's characters walked, glyph outlines loaded and glyphs rendered at small and
// large sizes. One "name value unit" line per figure, each the median of a few runs.
//
//   bench_text_image_work_bench
#include <cstdio>
#include <string>
#include <vector>

#include "platform/font/text_raster.h"
#include "platform/image/image_decoder.h"
#include "tests/support/bench_figures.h"
#include "tests/support/png_bytes.h"

namespace {

using platform::FontSpec;
using platform::TextLayout;
using platform::TextRaster;
using testsupport::Figures;
using testsupport::ThreadCpuMs;

void Decode(const char* name, uint32_t side, testsupport::PngDeflate deflate) {
  const std::string png = testsupport::PngBytes(side, side, side, deflate);
  for (int run = 0; run < 4; ++run) {
    platform::DecodedImage image;
    const double start = ThreadCpuMs();
    if (!platform::DecodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &image)) {
      std::fprintf(stderr, "%s did not decode\n", name);
      return;
    }
    Figures().Add(std::string(name) + "_ns_per_pixel", (ThreadCpuMs() - start) * 1e6 / (double(side) * side), "ns");
  }
}

// `count` distinct double-byte characters of the code page.
std::string Cjk(size_t count) {
  std::string text;
  while (text.size() < 2 * count)
    for (int lead = 0x81; lead <= 0xFE && text.size() < 2 * count; ++lead)
      for (int trail = 0x40; trail <= 0xFE && text.size() < 2 * count; ++trail)
        if (trail != 0x7F) text += {char(lead), char(trail)};
  return text;
}

void Glyphs(int size, size_t count) {
  TextRaster& raster = TextRaster::Instance();
  FontSpec font;
  font.size = size;
  const std::string text = Cjk(count);
  const std::string label = "glyph_" + std::to_string(size);
  for (int run = 0; run < 3; ++run) {
    raster.SetGlyphCacheBudget(0);
    raster.SetGlyphCacheBudget(size_t{1} << 30);
    double start = ThreadCpuMs();
    const TextLayout layout = raster.LayOutLine(text, font);
    Figures().Add(label + "_load_us", (ThreadCpuMs() - start) * 1e3 / double(count), "us");
    // Rendered one at a time onto a map of one glyph's cell, as a line's texture shows them.
    uint64_t texels = 0;
    double render = 0;
    for (const char32_t c : layout.lines[0]) {
      TextLayout one = layout;
      one.lines = {std::u32string(1, c)};
      one.origin = 0;
      std::vector<uint8_t> map;
      start = ThreadCpuMs();
      raster.Draw(one, font, &map, size + 16, layout.lineHeight);
      render += ThreadCpuMs() - start;
      texels += uint64_t(size) * uint64_t(size);
    }
    Figures().Add(label + "_render_us", render * 1e3 / double(count), "us");
    Figures().Add(label + "_render_ns_per_texel", render * 1e6 / double(texels), "ns");
  }
}

void Walk() {
  TextRaster& raster = TextRaster::Instance();
  FontSpec font;
  const std::string letters(10 << 20, 'a');
  const std::string han = Cjk(200) + Cjk(200) + Cjk(200);
  raster.LayOutLine(han, font);
  for (int run = 0; run < 4; ++run) {
    double start = ThreadCpuMs();
    raster.LayOutLine(letters, font, int64_t{1} << 40);
    Figures().Add("walk_ascii_ns_per_character", (ThreadCpuMs() - start) * 1e6 / double(letters.size()), "ns");
    start = ThreadCpuMs();
    for (int i = 0; i < 100; ++i) raster.LayOutLine(han, font, int64_t{1} << 40);
    Figures().Add("walk_cached_glyph_ns_per_character", (ThreadCpuMs() - start) * 1e6 / (100.0 * 600), "ns");
  }
}

}  // namespace

int main() {
  if (!TextRaster::Instance().HasFont(1)) {
    std::fprintf(stderr, "no font\n");
    return 1;
  }
  Decode("decode_png_4096_runs", 4096, testsupport::PngDeflate::kRuns);
  Decode("decode_png_4096_stored", 4096, testsupport::PngDeflate::kStored);
  Decode("decode_png_1024_runs", 1024, testsupport::PngDeflate::kRuns);
  Decode("decode_png_1024_stored", 1024, testsupport::PngDeflate::kStored);
  Decode("decode_png_256_runs", 256, testsupport::PngDeflate::kRuns);
  Walk();
  Glyphs(16, 2000);
  Glyphs(64, 500);
  Glyphs(256, 100);
  Glyphs(1024, 12);
  return 0;
}
