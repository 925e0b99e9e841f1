#pragma once
// GDI-style text on FreeType and fontconfig: system-code-page text decoded by platform/codepage, laid
// out with integer advances (no kerning), measured and drawn by one line-breaking routine, rasterised
// without anti-aliasing (a texel is lit or not, as the engine's copy rule wants).
//
// Work follows what can show, in pixels: a layout walks the text taking each character's advance (the
// glyph's outline is loaded, never rendered) and keeps only the characters that can put a pixel inside
// the window asked for; drawing renders only the glyphs whose ink falls on the map. What a glyph costs
// is charged as it is done to the payer set (the running script's budget), and a refused charge, or
// the watchdog's flag, stops the work short: what was laid out or drawn so far stays.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FontSpec {
  int face = 1;       // 0 the Mincho face (a serif CJK font), anything else the Gothic face (sans-serif)
  int size = 16;      // > 0 cell height in pixels, < 0 em height, 0 a default size
  int weight = 400;   // 700 and above bold (synthesised when the font has no bold face)
  bool italic = false;
  bool underline = false;
};

// A layout: lines of code points (control characters, which take no room and draw nothing, left out)
// and the pixel size of the whole text.
struct TextLayout {
  std::vector<std::u32string> lines;
  int width = 0, height = 0, lineHeight = 1;
  // A line laid out for a window: where its first kept character starts, and whether the walk reached
  // the text's end (else width is where it stopped, past the window).
  int64_t origin = 0;
  bool whole = true;
};

class TextRaster {
 public:
  static TextRaster& Instance();
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  // True when a font for the face could be opened.
  bool HasFont(int face);

  // CP936 bytes to code points; undecodable bytes become '?'.
  static std::u32string Decode(std::string_view text);
  // The bytes of the text's first `characters` characters (the whole text when it has fewer).
  static size_t PrefixBytes(std::string_view text, size_t characters);

  // What the work costs, in steps of a script (a few ns each), as measured here
  // (tests/bench/text_image_work_bench.cpp): a character walked, 12 to 36 ns (decoded and its
  // advance looked up); a glyph's outline loaded for its advance and ink box, 3 us; a glyph rendered,
  // 20 us at small sizes, besides a step per 4 texels of its bitmap (0.7 ms at size 1024).
  static constexpr uint64_t kWorkPerCharacter = 8;
  static constexpr uint64_t kWorkPerGlyphLoad = 8'192;
  static constexpr uint64_t kWorkPerGlyphRender = 16'384;
  static constexpr uint64_t kTexelsPerWorkStep = 4;
  // Takes the units of work just done; false stops the work short. None set: nothing is charged.
  using WorkPayer = bool (*)(uint64_t units);
  void SetWorkPayer(WorkPayer payer);

  // The cell height of lines of the font.
  int LineHeight(const FontSpec& font);

  // One line (nothing breaks), laid out for the window [left, right) of its own pixels (x = 0 where it
  // starts): the advances of the characters before the window are summed, the characters that can put
  // a pixel inside it are kept from `origin` on, and the walk ends past the window's right edge. The
  // whole line is the window [0, no bound).
  TextLayout LayOutLine(std::string_view text, const FontSpec& font, int64_t left = 0,
                        int64_t right = std::numeric_limits<int64_t>::max());
  // Wrapped to a width: breaks at spaces, between CJK characters, inside words wider than the width,
  // and at "\n". The layout's width is the widest line. With an extent (the side of the largest
  // texture it is drawn into) it ends with the first line that starts a line height past the extent
  // (none of its glyphs reaches into it) and keeps at most kMaxWrappedCharacters characters (a wrapped
  // text shows in a box of a few hundred pixels: about a thousand characters; the limit keeps a
  // thousand times that and bounds the work to milliseconds).
  static constexpr size_t kMaxWrappedCharacters = size_t{1} << 20;
  TextLayout LayOutWrapped(std::string_view text, int width, const FontSpec& font, int extent = 0);

  // Glyphs (advance and ink box, and the bitmap once one was drawn) are kept per face, size, weight
  // and slant, least recently used first out beyond a bound in bytes (4 MiB unless set otherwise).
  size_t GetGlyphCacheBytes() const;
  size_t GetGlyphCacheCount() const;
  void SetGlyphCacheBudget(size_t bytes);
  // Glyph bitmaps rendered so far (each miss of the cache that drew one).
  uint64_t GlyphsRendered() const;

  // Lights texels of a coverage map (1 lit, 0 not) of mapWidth x mapHeight whose texel (0, 0) is the
  // layout's pixel (mapLeft, mapTop); lines are placed one line height apart from y = 0, line 0's
  // first character at the layout's origin. Only glyphs whose ink falls on the map are rendered; texels
  // outside it are dropped.
  void Draw(const TextLayout& layout, const FontSpec& font, std::vector<uint8_t>* map, int mapWidth, int mapHeight,
            int64_t mapLeft = 0, int64_t mapTop = 0);

 private:
  TextRaster();
  struct Impl;
  Impl* impl_;
};

}  // namespace platform
