#pragma once
// Where the installed fonts of the two faces the engine draws with are: fontconfig's best match for
// Chinese text, serif (face 0, the Mincho face) or sans-serif (any other face, the Gothic face). A
// font collection's member is named by its index.
#include <optional>
#include <string>

namespace platform {

struct FontFile {
  std::string path;
  int index = 0;
};

// Nothing when fontconfig knows no font for the face.
std::optional<FontFile> FindFontFile(int face);

}  // namespace platform
