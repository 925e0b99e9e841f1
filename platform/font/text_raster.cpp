#include "platform/font/text_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/codepage.h"
#include "platform/font/font_lookup.h"
#include "platform/work_watchdog.h"

namespace platform {

namespace {

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

struct Metrics {
  int ascent = 0, lineHeight = 1;
};

constexpr size_t kDefaultGlyphBudget = size_t{4} << 20;
// What one kept glyph costs besides its bitmap: the entry, its list node and its index slot.
constexpr size_t kGlyphOverhead = 160;
// Sizes whose metrics are kept (a few per menu and script); past it they are worked out again.
constexpr size_t kMaxKeptMetrics = 256;
// The code points decoded at a time by a walk, so a walk that stops early decoded little more.
constexpr size_t kDecodeChunk = 256;

struct LibraryDone {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDone {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// The code points of a text, decoded a chunk at a time.
class CodePoints {
 public:
  explicit CodePoints(std::string_view text) : rest_(text) {}
  // False at the end.
  bool Next(char32_t* c) {
    if (at_ == chunk_.size()) {
      if (rest_.empty()) return false;
      const size_t bytes = TextRaster::PrefixBytes(rest_, kDecodeChunk);
      chunk_ = TextRaster::Decode(rest_.substr(0, bytes));
      rest_.remove_prefix(bytes);
      at_ = 0;
      if (chunk_.empty()) return false;
    }
    *c = chunk_[at_++];
    return true;
  }

 private:
  std::string_view rest_;
  std::u32string chunk_;
  size_t at_ = 0;
};

int FloorPixel(FT_Pos v) { return static_cast<int>(v >> 6); }
int CeilPixel(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

}  // namespace

struct TextRaster::Impl {
  std::unique_ptr<FT_LibraryRec_, LibraryDone> library;
  // Declared after the library, so they are done with before it.
  std::unique_ptr<FT_FaceRec_, FaceDone> faces[2];
  bool tried[2] = {false, false};
  // The size each face was last set to (every variant shares its face).
  std::optional<int> setSize[2];
  WorkPayer payer = nullptr;
  uint64_t rendered = 0;

  FT_Face Face(int face) {
    const int slot = face == 0 ? 0 : 1;
    if (tried[slot]) return faces[slot] ? faces[slot].get() : faces[1 - slot].get();
    tried[slot] = true;
    if (!library) {
      FT_Library made = nullptr;
      if (FT_Init_FreeType(&made) != 0) return nullptr;
      library.reset(made);
    }
    // The fixed Debian CJK fonts first, then whatever fontconfig offers for Chinese text.
    if (const std::optional<FontFile> file = FindFontFile(slot)) {
      FT_Face made = nullptr;
      if (FT_New_Face(library.get(), file->path.c_str(), file->index, &made) == 0) faces[slot].reset(made);
    }
    if (!faces[slot]) {
      // Falls back to the other face so text still shows when only one font is installed.
      const int other = 1 - slot;
      if (!tried[other]) Face(other);
      return faces[other].get();
    }
    return faces[slot].get();
  }

  int SlotOf(FT_Face face) const { return face == faces[0].get() ? 0 : 1; }

  // The ascent and cell height of a GDI font height, and the em the face is set to for it.
  static Metrics MetricsFor(FT_Face face, int size, double* emOut) {
    Metrics m;
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    double ascent = os2 ? os2->usWinAscent : face->ascender;
    double descent = os2 ? os2->usWinDescent : -face->descender;
    if (ascent + descent <= 0) {
      ascent = upem * 0.8;
      descent = upem * 0.2;
    }
    if (size == 0) size = 16;
    const double em = size > 0 ? size * upem / (ascent + descent) : -size;
    m.ascent = static_cast<int>(std::lround(ascent * em / upem));
    m.lineHeight = size > 0 ? size : static_cast<int>(std::lround((ascent + descent) * em / upem));
    m.lineHeight = std::max(m.lineHeight, 1);
    if (emOut) *emOut = em;
    return m;
  }

  struct MetricsKey {
    FT_Face face;
    int size;
    bool operator==(const MetricsKey& o) const { return face == o.face && size == o.size; }
  };
  struct MetricsKeyHash {
    size_t operator()(const MetricsKey& k) const {
      return std::hash<const void*>{}(k.face) ^ (std::hash<int>{}(k.size) * 0x9E3779B97F4A7C15ull);
    }
  };
  std::unordered_map<MetricsKey, Metrics, MetricsKeyHash> metrics;

  Metrics MetricsOf(FT_Face face, int size) {
    const MetricsKey key{face, size};
    if (const auto it = metrics.find(key); it != metrics.end()) return it->second;
    if (metrics.size() >= kMaxKeptMetrics) metrics.clear();
    return metrics.emplace(key, MetricsFor(face, size, nullptr)).first->second;
  }

  // Sets the face to the size the way a GDI font height asks for it, unless it is set so already.
  void SetSize(FT_Face face, int size) {
    std::optional<int>& set = setSize[SlotOf(face)];
    if (set == size) return;
    double em = 0;
    MetricsFor(face, size, &em);
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72);
    set = size;
  }

  FT_Int32 LoadFlags() const { return FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP; }

  // One glyph of one variant as it is laid out and drawn: its advance (after emboldening), the box
  // its ink may cover (after emboldening and slanting, a pixel wider all round), and once drawn its
  // one-bit coverage.
  struct GlyphKey {
    FT_Face face;
    int size;
    bool bold, italic;
    char32_t c;
    bool operator==(const GlyphKey& o) const {
      return face == o.face && size == o.size && bold == o.bold && italic == o.italic && c == o.c;
    }
  };
  struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
      size_t h = std::hash<const void*>{}(k.face);
      h = h * 0x9E3779B97F4A7C15ull ^ static_cast<size_t>(static_cast<unsigned>(k.size));
      h = h * 0x9E3779B97F4A7C15ull ^ (static_cast<size_t>(k.c) << 2 | size_t{k.bold} << 1 | size_t{k.italic});
      return h;
    }
  };
  struct Glyph {
    GlyphKey key{};
    bool loaded = false;  // a glyph the font cannot load takes no room and draws nothing
    int advance = 0;
    // Relative to the pen on the baseline, y upwards; a glyph without an outline may cover anything.
    int inkLeft = 0, inkRight = 0, inkBottom = 0, inkTop = 0;
    bool anywhere = false;
    bool drawn = false;
    int left = 0, top = 0;
    unsigned width = 0, rows = 0, pitch = 0;  // pitch: bytes per row in bits
    std::vector<uint8_t> bits;                // empty when it did not render
    size_t Bytes() const { return kGlyphOverhead + bits.size(); }
  };
  std::list<Glyph> glyphs;  // most recently used first
  std::unordered_map<GlyphKey, std::list<Glyph>::iterator, GlyphKeyHash> glyphIndex;
  size_t glyphBytes = 0;
  size_t glyphBudget = kDefaultGlyphBudget;

  // Charges the work; false when it must stop (the payer refused, or the watchdog's flag is up).
  bool Pay(uint64_t units) { return (payer == nullptr || payer(units)) && !WorkOverdue(); }

  // Keeps the cache within its bound, least recently used first, never the glyph just used.
  void Trim() {
    while (glyphBytes > glyphBudget && glyphs.size() > 1) {
      glyphBytes -= glyphs.back().Bytes();
      glyphIndex.erase(glyphs.back().key);
      glyphs.pop_back();
    }
  }

  // Loads the glyph's outline into the face's slot, emboldened and slanted as the variant is.
  bool LoadOutline(const GlyphKey& key) {
    SetSize(key.face, key.size);
    if (FT_Load_Glyph(key.face, FT_Get_Char_Index(key.face, key.c), LoadFlags()) != 0) return false;
    if (key.bold && !(key.face->style_flags & FT_STYLE_FLAG_BOLD)) FT_GlyphSlot_Embolden(key.face->glyph);
    return true;
  }

  // The glyph of a code point of 0x20 or above, its advance and ink box known; null when the work was
  // refused. The pointer holds until the next lookup.
  Glyph* GlyphOf(FT_Face face, const FontSpec& font, char32_t c) {
    const GlyphKey key{face, font.size, font.weight >= 700, font.italic, c};
    if (const auto it = glyphIndex.find(key); it != glyphIndex.end()) {
      glyphs.splice(glyphs.begin(), glyphs, it->second);
      return &glyphs.front();
    }
    if (!Pay(kWorkPerGlyphLoad)) return nullptr;
    Glyph g;
    g.key = key;
    if (LoadOutline(key)) {
      g.loaded = true;
      FT_GlyphSlot slot = face->glyph;
      g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
      if (key.italic) FT_GlyphSlot_Oblique(slot);
      if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        g.inkLeft = FloorPixel(box.xMin) - 1;
        g.inkRight = CeilPixel(box.xMax) + 1;
        g.inkBottom = FloorPixel(box.yMin) - 1;
        g.inkTop = CeilPixel(box.yMax) + 1;
      } else {
        g.anywhere = true;
      }
    }
    glyphs.push_front(std::move(g));
    glyphIndex.emplace(key, glyphs.begin());
    glyphBytes += glyphs.front().Bytes();
    Trim();
    return &glyphs.front();
  }

  // The glyph with its bitmap; false when the work was refused.
  bool Render(Glyph& g) {
    if (g.drawn || !g.loaded) return true;
    if (!Pay(kWorkPerGlyphRender)) return false;
    g.drawn = true;
    ++rendered;
    const size_t before = g.Bytes();
    if (LoadOutline(g.key)) {
      FT_GlyphSlot slot = g.key.face->glyph;
      if (g.key.italic) FT_GlyphSlot_Oblique(slot);
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0) {
        const FT_Bitmap& bitmap = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = bitmap.width;
        g.rows = bitmap.rows;
        g.pitch = static_cast<unsigned>(std::abs(bitmap.pitch));
        g.bits.resize(static_cast<size_t>(g.rows) * g.pitch);
        for (unsigned row = 0; row < g.rows; ++row)
          std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, g.pitch,
                      g.bits.begin() + static_cast<ptrdiff_t>(row) * g.pitch);
      }
    }
    glyphBytes += g.Bytes() - before;
    Trim();
    return Pay(static_cast<uint64_t>(g.width) * g.rows / kTexelsPerWorkStep);
  }
};

TextRaster& TextRaster::Instance() {
  static TextRaster raster;
  return raster;
}

TextRaster::TextRaster() : impl_(new Impl) {}

TextRaster::~TextRaster() { delete impl_; }

bool TextRaster::HasFont(int face) { return impl_->Face(face) != nullptr; }

void TextRaster::SetWorkPayer(WorkPayer payer) { impl_->payer = payer; }

std::u32string TextRaster::Decode(std::string_view text) { return SystemToCodePoints(text, U'?'); }

size_t TextRaster::PrefixBytes(std::string_view text, size_t characters) {
  size_t at = 0;
  for (size_t n = 0; n < characters && at < text.size(); ++n)
    at += IsDBCSLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
  return at;
}

int TextRaster::LineHeight(const FontSpec& font) {
  FT_Face face = impl_->Face(font.face);
  return face ? impl_->MetricsOf(face, font.size).lineHeight : 1;
}

TextLayout TextRaster::LayOutLine(std::string_view text, const FontSpec& font, int64_t left, int64_t right) {
  TextLayout layout;
  layout.lines.emplace_back();
  FT_Face face = impl_->Face(font.face);
  if (!face) return layout;  // nothing can show
  const Metrics m = impl_->MetricsOf(face, font.size);
  layout.lineHeight = m.lineHeight;
  layout.height = m.lineHeight;
  std::u32string& line = layout.lines[0];
  // Ink reaches no further left of its pen than this: a glyph starting this far past the window's
  // right edge cannot show, nor can any after it (advances are never negative).
  const int64_t reach = 2 * int64_t{m.lineHeight} + 8;
  int64_t pen = 0;
  bool started = false;
  // What the walk needs of a glyph; those of the ASCII characters kept here for the walk, so that a
  // long run of them looks nothing up.
  struct Step {
    bool known = false, loaded = false, anywhere = false;
    int advance = 0, reach = 0;
  };
  std::array<Step, 128> ascii{};
  CodePoints points(text);
  for (char32_t c; points.Next(&c);) {
    if (!impl_->Pay(kWorkPerCharacter)) {
      layout.whole = false;
      break;
    }
    if (c < 0x20) continue;
    if (right != std::numeric_limits<int64_t>::max() && pen - reach >= right) {
      layout.whole = false;
      break;
    }
    Step step;
    if (c < ascii.size() && ascii[c].known) {
      step = ascii[c];
    } else {
      const Impl::Glyph* g = impl_->GlyphOf(face, font, c);
      if (g == nullptr) {
        layout.whole = false;
        break;
      }
      step = Step{true, g->loaded, g->anywhere, std::max(g->advance, 0), std::max(g->advance, g->inkRight)};
      if (c < ascii.size()) ascii[c] = step;
    }
    if (!step.loaded) continue;
    // Kept from the first character whose ink or advance reaches into the window.
    if (!started && (step.anywhere || pen + step.reach > left)) {
      started = true;
      layout.origin = pen;
    }
    if (started) line.push_back(c);
    pen += step.advance;
  }
  if (!started) layout.origin = pen;
  layout.width = static_cast<int>(std::min<int64_t>(pen, std::numeric_limits<int>::max()));
  return layout;
}

size_t TextRaster::GetGlyphCacheBytes() const { return impl_->glyphBytes; }
size_t TextRaster::GetGlyphCacheCount() const { return impl_->glyphs.size(); }
uint64_t TextRaster::GlyphsRendered() const { return impl_->rendered; }

void TextRaster::SetGlyphCacheBudget(size_t bytes) {
  impl_->glyphBudget = bytes;
  impl_->Trim();
  // A bound below the one glyph Trim keeps keeps none.
  if (impl_->glyphBytes > bytes) {
    impl_->glyphs.clear();
    impl_->glyphIndex.clear();
    impl_->glyphBytes = 0;
  }
}

TextLayout TextRaster::LayOutWrapped(std::string_view text, int width, const FontSpec& font, int extent) {
  if (extent > 0) text = text.substr(0, PrefixBytes(text, kMaxWrappedCharacters));
  TextLayout layout;
  FT_Face face = impl_->Face(font.face);
  const std::u32string all = Decode(text);
  if (!face) {
    layout.lines.push_back(all);
    return layout;
  }
  layout.lineHeight = impl_->MetricsOf(face, font.size).lineHeight;
  bool refused = false;
  auto advance = [&](char32_t c) {
    if (c < 0x20 || refused) return 0;
    const Impl::Glyph* g = impl_->GlyphOf(face, font, c);
    if (g == nullptr) {
      refused = true;
      return 0;
    }
    return g->advance;
  };
  std::u32string line;
  int lineWidth = 0;
  auto finish = [&]() {
    // Spaces at the end of a broken line take no room.
    while (!line.empty() && line.back() == U' ') {
      lineWidth -= advance(U' ');
      line.pop_back();
    }
    layout.width = std::max(layout.width, lineWidth);
    layout.lines.push_back(line);
    line.clear();
    lineWidth = 0;
  };
  // Lines from this many on start a line height past the extent.
  const size_t lastLines =
      extent > 0 ? static_cast<size_t>(extent / layout.lineHeight) + 2 : std::numeric_limits<size_t>::max();
  size_t i = 0;
  while (i < all.size() && layout.lines.size() < lastLines && !refused) {
    const char32_t c = all[i];
    if (!impl_->Pay(kWorkPerCharacter)) break;
    if (c == U'\r') {
      ++i;
      continue;
    }
    if (c == U'\n') {
      finish();
      ++i;
      continue;
    }
    // The next unit: one CJK character, one space, or a run of other characters (a word).
    size_t end = i + 1;
    if (!IsCjk(c) && c != U' ')
      while (end < all.size() && !IsCjk(all[end]) && all[end] != U' ' && all[end] != U'\n' && all[end] != U'\r') ++end;
    int unitWidth = 0;
    for (size_t k = i; k < end && !refused; ++k) unitWidth += advance(all[k]);
    if (c == U' ' && line.empty() && !layout.lines.empty()) {
      ++i;  // a line made by a break does not start with the space that broke it
      continue;
    }
    if (lineWidth + unitWidth <= width || line.empty()) {
      if (unitWidth > width && end - i > 1) {
        // A word wider than the line: as many characters as fit (at least one), the rest goes on.
        for (; i < end && layout.lines.size() < lastLines && !refused; ++i) {
          const int w = advance(all[i]);
          if (!line.empty() && lineWidth + w > width) finish();
          if (all[i] >= 0x20) line.push_back(all[i]);
          lineWidth += w;
        }
        continue;
      }
      for (size_t k = i; k < end; ++k)
        if (all[k] >= 0x20) line.push_back(all[k]);
      lineWidth += unitWidth;
      i = end;
    } else {
      finish();
    }
  }
  if (!line.empty() || layout.lines.empty()) finish();
  layout.height = static_cast<int>(layout.lines.size()) * layout.lineHeight;
  return layout;
}

void TextRaster::Draw(const TextLayout& layout, const FontSpec& font, std::vector<uint8_t>* map, int mapWidth,
                      int mapHeight, int64_t mapLeft, int64_t mapTop) {
  FT_Face face = impl_->Face(font.face);
  if (!face || !map || mapWidth <= 0 || mapHeight <= 0) return;
  map->resize(static_cast<size_t>(mapWidth) * mapHeight, 0);
  const Metrics m = impl_->MetricsOf(face, font.size);
  const int64_t mapRight = mapLeft + mapWidth, mapBottom = mapTop + mapHeight;
  const int64_t reach = 2 * int64_t{m.lineHeight} + 8;
  for (size_t line = 0; line < layout.lines.size(); ++line) {
    int64_t penX = line == 0 ? layout.origin : 0;
    const int64_t baseline = static_cast<int64_t>(line) * layout.lineHeight + m.ascent;
    if (baseline - reach >= mapBottom) break;
    // Nothing of a line wholly above or below the map is drawn, but its underline is measured.
    const bool rowsShow = baseline + reach > mapTop;
    bool stopped = false;
    for (char32_t c : layout.lines[line]) {
      if (c < 0x20) continue;
      if (penX - reach >= mapRight) break;
      Impl::Glyph* g = impl_->GlyphOf(face, font, c);
      if (g == nullptr) {
        stopped = true;
        break;
      }
      if (!g->loaded) continue;
      const bool mayShow = rowsShow && (g->anywhere || (penX + g->inkRight > mapLeft && penX + g->inkLeft < mapRight &&
                                                        baseline - g->inkTop < mapBottom &&
                                                        baseline - g->inkBottom > mapTop));
      if (mayShow) {
        if (!impl_->Render(*g)) {
          stopped = true;
          break;
        }
        const int64_t left = penX + g->left - mapLeft, top = baseline - g->top - mapTop;
        for (unsigned row = 0; row < g->rows; ++row) {
          const int64_t y = top + static_cast<int64_t>(row);
          if (y < 0 || y >= mapHeight) continue;
          const uint8_t* bits = g->bits.data() + static_cast<size_t>(row) * g->pitch;
          for (unsigned col = 0; col < g->width; ++col) {
            const int64_t x = left + static_cast<int64_t>(col);
            if (x < 0 || x >= mapWidth) continue;
            if (bits[col >> 3] & (0x80 >> (col & 7))) (*map)[static_cast<size_t>(y) * mapWidth + x] = 1;
          }
        }
      }
      penX += std::max(g->advance, 0);
    }
    if (font.underline) {
      // Under the whole line from its start; a line whose walk stopped past the map, to the map's edge.
      const int64_t y = baseline + 1 - mapTop;
      const int64_t end = line == 0 && !layout.whole ? mapRight : std::min(penX, mapRight);
      if (y >= 0 && y < mapHeight)
        for (int64_t x = std::max<int64_t>(0, mapLeft); x < end; ++x)
          (*map)[static_cast<size_t>(y) * mapWidth + static_cast<size_t>(x - mapLeft)] = 1;
    }
    if (stopped) break;
  }
}

}  // namespace platform
