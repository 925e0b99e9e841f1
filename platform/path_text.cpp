/*
 * Cuts internal paths into components, file name and extension without mistaking half of a
 * double-byte character for a separator or a dot. NextPathSeparator does the scanning for
 * SplitPathComponents and FileNameOffset, and ExtensionOffset repeats its lead-byte step.
 */
#include "platform/path_text.h"

#include "platform/codepage.h"

namespace platform {

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

size_t NextPathSeparator(std::string_view path, size_t from) {
  for (size_t i = from; i < path.size(); ++i) {
    // A lead byte that ends the text has no trail byte to skip and is tested as a single
    // character.
    if (IsDBCSLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (IsPathSeparator(path[i])) return i;
  }
  return std::string_view::npos;
}

std::vector<std::string_view> SplitPathComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t sep = NextPathSeparator(path, start);
    if (sep == std::string_view::npos) {
      // The last part is added even when empty: "a\" gives "a" and "", and an empty path gives one
      // empty component.
      parts.push_back(path.substr(start));
      return parts;
    }
    parts.push_back(path.substr(start, sep - start));
    start = sep + 1;
  }
}

bool HasDrivePrefix(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char c = path[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

size_t FileNameOffset(std::string_view path) {
  size_t start = HasDrivePrefix(path) ? 2 : 0;
  for (size_t sep = NextPathSeparator(path, start); sep != std::string_view::npos;
       sep = NextPathSeparator(path, sep + 1))
    start = sep + 1;
  return start;
}

size_t ExtensionOffset(std::string_view path) {
  size_t dot = std::string_view::npos;
  // Starting at the file name keeps a folder's dot out: "v1.2\readme" has no extension.
  for (size_t i = FileNameOffset(path); i < path.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size())
      ++i;
    else if (path[i] == '.')
      dot = i;
  }
  return dot;
}

}  // namespace platform
