/*
 * Asks fontconfig for the best match to a Chinese serif (face 0) or sans-serif (any other face)
 * pattern and returns the file's path with the face index inside it.
 */
#include "platform/font/font_lookup.h"

#include <fontconfig/fontconfig.h>

namespace platform {

std::optional<FontFile> FindFontFile(int face) {
  const char* const pattern = face == 0 ? "serif:lang=zh-cn" : "sans-serif:lang=zh-cn";
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!p) return std::nullopt;
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, p, &result);
  std::optional<FontFile> found;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // The path belongs to the match, so it must be copied before the pattern is destroyed.
    found = FontFile{reinterpret_cast<const char*>(file), index};
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(p);
  return found;
}

}  // namespace platform
