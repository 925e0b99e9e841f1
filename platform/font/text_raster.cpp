#include "platform/font/text_raster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/codepage.h"

namespace platform {

namespace {

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

struct Metrics {
  int ascent = 0, lineHeight = 1;
};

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
    const char* const pattern = slot == 0 ? "serif:lang=zh-cn" : "sans-serif:lang=zh-cn";
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (p) {
      FcConfigSubstitute(nullptr, p, FcMatchPattern);
      FcDefaultSubstitute(p);
      FcResult result;
      FcPattern* match = FcFontMatch(nullptr, p, &result);
      FcChar8* file = nullptr;
      int index = 0;
      if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &faces[slot]) != 0)
          faces[slot] = nullptr;
      }
      if (match) FcPatternDestroy(match);
      FcPatternDestroy(p);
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

  int Advance(FT_Face face, char32_t c, const FontSpec& font) {
    if (c < 0x20) return 0;
    const FT_UInt glyph = FT_Get_Char_Index(face, c);
    if (FT_Load_Glyph(face, glyph, LoadFlags()) != 0) return 0;
    if (font.weight >= 700 && !(face->style_flags & FT_STYLE_FLAG_BOLD)) FT_GlyphSlot_Embolden(face->glyph);
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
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

TextLayout TextRaster::LayOutLine(std::string_view text, const FontSpec& font) {
  TextLayout layout;
  layout.lines.push_back(Decode(text));
  FT_Face face = impl_->Face(font.face);
  if (!face) return layout;
  const Metrics m = impl_->Size(face, font.size);
  layout.lineHeight = m.lineHeight;
  layout.height = m.lineHeight;
  for (char32_t c : layout.lines[0]) layout.width += impl_->Advance(face, c, font);
  return layout;
}

TextLayout TextRaster::LayOutWrapped(std::string_view text, int width, const FontSpec& font) {
  TextLayout layout;
  FT_Face face = impl_->Face(font.face);
  const std::u32string all = Decode(text);
  if (!face) {
    layout.lines.push_back(all);
    return layout;
  }
  const Metrics m = impl_->Size(face, font.size);
  layout.lineHeight = m.lineHeight;
  auto advance = [&](char32_t c) { return impl_->Advance(face, c, font); };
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
  size_t i = 0;
  while (i < all.size()) {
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
        for (; i < end; ++i) {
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
  const Metrics m = impl_->Size(face, font.size);
  for (size_t line = 0; line < layout.lines.size(); ++line) {
    int penX = 0;
    const int baseline = static_cast<int>(line) * layout.lineHeight + m.ascent;
    for (char32_t c : layout.lines[line]) {
      if (c < 0x20) continue;
      const FT_UInt glyph = FT_Get_Char_Index(face, c);
      if (FT_Load_Glyph(face, glyph, impl_->LoadFlags()) != 0) continue;
      if (font.weight >= 700 && !(face->style_flags & FT_STYLE_FLAG_BOLD)) FT_GlyphSlot_Embolden(face->glyph);
      if (font.italic) FT_GlyphSlot_Oblique(face->glyph);
      if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int left = penX + face->glyph->bitmap_left, top = baseline - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
          const int y = top + static_cast<int>(row);
          if (y < 0 || y >= mapHeight) continue;
          const unsigned char* bits = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
          for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = left + static_cast<int>(col);
            if (x < 0 || x >= mapWidth) continue;
            if (bits[col >> 3] & (0x80 >> (col & 7))) (*map)[static_cast<size_t>(y) * mapWidth + x] = 1;
          }
        }
      }
      penX += static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
    if (font.underline) {
      const int y = baseline + 1;
      if (y >= 0 && y < mapHeight)
        for (int x = 0; x < std::min(penX, mapWidth); ++x) (*map)[static_cast<size_t>(y) * mapWidth + x] = 1;
    }
  }
}

}  // namespace platform
