#pragma once
// GDI-style text on FreeType and fontconfig: system-code-page text decoded by platform/codepage, laid
// out with integer advances (no kerning), measured and drawn by one line-breaking routine, rasterised
// without anti-aliasing (a texel is lit or not, as the engine's copy rule wants).
#include <cstddef>
#include <cstdint>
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

// A layout: lines of code points and the pixel size of the whole text.
struct TextLayout {
  std::vector<std::u32string> lines;
  int width = 0, height = 0, lineHeight = 1;
};

class TextRaster {
 public:
  static TextRaster& Instance();
  ~TextRaster();

  // True when a font for the face could be opened.
  bool HasFont(int face);

  // CP936 bytes to code points; undecodable bytes become '?'.
  static std::u32string Decode(std::string_view text);

  // Layouts stop at what can show, so a text of megabytes costs what a screenful does. The extent is
  // the side of the largest texture the text is drawn into (0: no bound): a line keeps at most
  // LineCharacterLimit(extent) characters (one that fits the extent has at most one a pixel, control
  // characters aside, which may be as many again); a wrapped layout ends with the first line that
  // starts a line height past the extent (none of its glyphs reaches into it) and keeps at most
  // kMaxWrappedCharacters characters (a wrapped text shows in a box of a few hundred pixels: about a
  // thousand characters; the limit keeps a thousand times that and bounds the work to milliseconds).
  static constexpr size_t kMaxWrappedCharacters = size_t{1} << 20;
  static size_t LineCharacterLimit(int extent) { return 2 * static_cast<size_t>(extent); }
  // The bytes of the text's first `characters` characters (the whole text when it has fewer).
  static size_t PrefixBytes(std::string_view text, size_t characters);

  // One line (nothing breaks; control characters take no room).
  TextLayout LayOutLine(std::string_view text, const FontSpec& font, int extent = 0);
  // Wrapped to a width: breaks at spaces, between CJK characters, inside words wider than the width,
  // and at "\n". The layout's width is the widest line.
  TextLayout LayOutWrapped(std::string_view text, int width, const FontSpec& font, int extent = 0);

  // Glyph advances and coverage are kept per face, size, weight and slant, bounded in bytes (4 MiB
  // unless set otherwise; setting the bound empties the cache).
  size_t GetGlyphCacheBytes() const;
  void SetGlyphCacheBudget(size_t bytes);

  // Lights texels of a coverage map (1 lit, 0 not) of mapWidth x mapHeight, lines placed one line
  // height apart from (0, 0); texels outside the map are dropped, and a glyph wholly outside it costs
  // no more than its advance.
  void Draw(const TextLayout& layout, const FontSpec& font, std::vector<uint8_t>* map, int mapWidth, int mapHeight);

 private:
  TextRaster();
  struct Impl;
  Impl* impl_;
};

}  // namespace platform
