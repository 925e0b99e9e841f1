#include "platform/font/text_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "platform/codepage.h"
#include "platform/font/font_lookup.h"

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

}  // namespace

struct TextRaster::Impl {
  FT_Library library = nullptr;
  FT_Face faces[2] = {nullptr, nullptr};
  bool tried[2] = {false, false};

  FT_Face Face(int face) {
    const int slot = face == 0 ? 0 : 1;
    if (tried[slot]) return faces[slot];
    tried[slot] = true;
    if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
    // The fixed Debian CJK fonts first, then whatever fontconfig offers for Chinese text.
    if (const std::optional<FontFile> file = FindFontFile(slot)) {
      if (FT_New_Face(library, file->path.c_str(), file->index, &faces[slot]) != 0) faces[slot] = nullptr;
    }
    if (!faces[slot]) {
      // Falls back to the other face so text still shows when only one font is installed.
      const int other = 1 - slot;
      if (!tried[other]) Face(other);
      return faces[other];
    }
    return faces[slot];
  }

  // Sets the face's size the way a GDI font height asks for it; returns ascent and cell height.
  Metrics Size(FT_Face face, int size) {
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
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72);
    m.ascent = static_cast<int>(std::lround(ascent * em / upem));
    m.lineHeight = size > 0 ? size : static_cast<int>(std::lround((ascent + descent) * em / upem));
    m.lineHeight = std::max(m.lineHeight, 1);
    return m;
  }

  FT_Int32 LoadFlags() const { return FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP; }

  // One glyph of one variant as it is laid out and drawn: its advance (after emboldening) and its
  // one-bit coverage (after emboldening and slanting).
  struct Glyph {
    bool loaded = false;  // a glyph the font cannot load takes no room and draws nothing
    int advance = 0;
    int left = 0, top = 0;
    unsigned width = 0, rows = 0, pitch = 0;  // pitch: bytes per row in bits
    std::vector<uint8_t> bits;                // empty when it did not render
  };
  // A face at one size, weight and slant, with its metrics and the glyphs asked of it so far.
  struct VariantKey {
    FT_Face face;
    int size;
    bool bold, italic;
    bool operator<(const VariantKey& o) const {
      return std::tie(face, size, bold, italic) < std::tie(o.face, o.size, o.bold, o.italic);
    }
  };
  struct Variant {
    Metrics metrics;
    std::unordered_map<char32_t, Glyph> glyphs;
  };
  std::map<VariantKey, Variant> variants;
  size_t glyphBytes = 0;
  size_t glyphBudget = kDefaultGlyphBudget;

  Variant& VariantOf(FT_Face face, const FontSpec& font) {
    const VariantKey key{face, font.size, font.weight >= 700, font.italic};
    auto it = variants.find(key);
    if (it == variants.end()) {
      it = variants.emplace(key, Variant{}).first;
      it->second.metrics = Size(face, font.size);
    }
    return it->second;
  }

  // The glyph of a code point of 0x20 or above; the reference holds until the next lookup.
  const Glyph& GlyphOf(Variant& variant, FT_Face face, const FontSpec& font, char32_t c) {
    if (auto it = variant.glyphs.find(c); it != variant.glyphs.end()) return it->second;
    Glyph g;
    Size(face, font.size);  // the face is shared by every variant
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), LoadFlags()) == 0) {
      g.loaded = true;
      if (font.weight >= 700 && !(face->style_flags & FT_STYLE_FLAG_BOLD)) FT_GlyphSlot_Embolden(face->glyph);
      g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
      if (font.italic) FT_GlyphSlot_Oblique(face->glyph);
      if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        g.width = bitmap.width;
        g.rows = bitmap.rows;
        g.pitch = static_cast<unsigned>(std::abs(bitmap.pitch));
        g.bits.resize(static_cast<size_t>(g.rows) * g.pitch);
        for (unsigned row = 0; row < g.rows; ++row)
          std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, g.pitch,
                      g.bits.begin() + static_cast<ptrdiff_t>(row) * g.pitch);
      }
    }
    // Bounded in bytes: when the next glyph would not fit, every variant starts afresh.
    const size_t bytes = sizeof(Glyph) + 32 + g.bits.size();
    if (glyphBytes + bytes > glyphBudget) {
      for (auto& [key, v] : variants) v.glyphs.clear();
      glyphBytes = 0;
    }
    glyphBytes += bytes;
    return variant.glyphs.emplace(c, std::move(g)).first->second;
  }

  int Advance(Variant& variant, FT_Face face, char32_t c, const FontSpec& font) {
    return c < 0x20 ? 0 : GlyphOf(variant, face, font, c).advance;
  }
};

TextRaster& TextRaster::Instance() {
  static TextRaster raster;
  return raster;
}

TextRaster::TextRaster() : impl_(new Impl) {}

TextRaster::~TextRaster() {
  for (FT_Face f : impl_->faces)
    if (f) FT_Done_Face(f);
  if (impl_->library) FT_Done_FreeType(impl_->library);
  delete impl_;
}

bool TextRaster::HasFont(int face) { return impl_->Face(face) != nullptr; }

std::u32string TextRaster::Decode(std::string_view text) { return SystemToCodePoints(text, U'?'); }

size_t TextRaster::PrefixBytes(std::string_view text, size_t characters) {
  size_t at = 0;
  for (size_t n = 0; n < characters && at < text.size(); ++n)
    at += IsDBCSLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
  return at;
}

TextLayout TextRaster::LayOutLine(std::string_view text, const FontSpec& font, int extent) {
  if (extent > 0) text = text.substr(0, PrefixBytes(text, LineCharacterLimit(extent)));
  TextLayout layout;
  layout.lines.push_back(Decode(text));
  FT_Face face = impl_->Face(font.face);
  if (!face) return layout;
  Impl::Variant& variant = impl_->VariantOf(face, font);
  layout.lineHeight = variant.metrics.lineHeight;
  layout.height = variant.metrics.lineHeight;
  for (char32_t c : layout.lines[0]) layout.width += impl_->Advance(variant, face, c, font);
  return layout;
}

size_t TextRaster::GetGlyphCacheBytes() const { return impl_->glyphBytes; }

void TextRaster::SetGlyphCacheBudget(size_t bytes) {
  impl_->glyphBudget = bytes;
  for (auto& [key, v] : impl_->variants) v.glyphs.clear();
  impl_->glyphBytes = 0;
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
  Impl::Variant& variant = impl_->VariantOf(face, font);
  layout.lineHeight = variant.metrics.lineHeight;
  auto advance = [&](char32_t c) { return impl_->Advance(variant, face, c, font); };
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
  while (i < all.size() && layout.lines.size() < lastLines) {
    const char32_t c = all[i];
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
    for (size_t k = i; k < end; ++k) unitWidth += advance(all[k]);
    if (c == U' ' && line.empty() && !layout.lines.empty()) {
      ++i;  // a line made by a break does not start with the space that broke it
      continue;
    }
    if (lineWidth + unitWidth <= width || line.empty()) {
      if (unitWidth > width && end - i > 1) {
        // A word wider than the line: as many characters as fit (at least one), the rest goes on.
        for (; i < end && layout.lines.size() < lastLines; ++i) {
          const int w = advance(all[i]);
          if (!line.empty() && lineWidth + w > width) finish();
          line.push_back(all[i]);
          lineWidth += w;
        }
        continue;
      }
      line.append(all, i, end - i);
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
                      int mapHeight) {
  FT_Face face = impl_->Face(font.face);
  if (!face || !map || mapWidth <= 0 || mapHeight <= 0) return;
  map->resize(static_cast<size_t>(mapWidth) * mapHeight, 0);
  Impl::Variant& variant = impl_->VariantOf(face, font);
  const Metrics m = variant.metrics;
  for (size_t line = 0; line < layout.lines.size(); ++line) {
    int penX = 0;
    const int baseline = static_cast<int>(line) * layout.lineHeight + m.ascent;
    for (char32_t c : layout.lines[line]) {
      if (c < 0x20) continue;
      const Impl::Glyph& g = impl_->GlyphOf(variant, face, font, c);
      if (!g.loaded) continue;
      const int left = penX + g.left, top = baseline - g.top;
      const bool outside = left >= mapWidth || top >= mapHeight || left + static_cast<int64_t>(g.width) <= 0 ||
                           top + static_cast<int64_t>(g.rows) <= 0;
      for (unsigned row = 0; !outside && row < g.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= mapHeight) continue;
        const uint8_t* bits = g.bits.data() + static_cast<size_t>(row) * g.pitch;
        for (unsigned col = 0; col < g.width; ++col) {
          const int x = left + static_cast<int>(col);
          if (x < 0 || x >= mapWidth) continue;
          if (bits[col >> 3] & (0x80 >> (col & 7))) (*map)[static_cast<size_t>(y) * mapWidth + x] = 1;
        }
      }
      penX += g.advance;
    }
    if (font.underline) {
      const int y = baseline + 1;
      if (y >= 0 && y < mapHeight)
        for (int x = 0; x < std::min(penX, mapWidth); ++x) (*map)[static_cast<size_t>(y) * mapWidth + x] = 1;
    }
  }
}

}  // namespace platform
