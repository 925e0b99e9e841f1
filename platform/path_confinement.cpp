/*
 * Decides by text alone, whatever exists on disk, whether a path stays below the application
 * directory, and gives file names one case-folded order. ConfinePath strips the directory,
 * resolves the dots on a stack of components and compares that stack with the allowed folders
 * through CompareFileNames. CompareFileNames and FileNameOrderKey must fold alike, or sorting by
 * key would differ from comparing directly.
 */
#include "platform/path_confinement.h"

#include <algorithm>
#include <utility>

#include "platform/codepage.h"
#include "platform/path_text.h"
#include "platform/program_directory.h"

namespace platform {

std::optional<std::string> ConfinePath(std::string_view internalPath,
                                       const std::vector<std::string_view>& allowedDirectories) {
  const std::string dir = ApplicationDirectory();
  std::string_view rest = internalPath;
  if (rest.substr(0, dir.size()) == dir) rest.remove_prefix(dir.size());
  // Tested after the prefix is gone, so a second separator right behind the directory is refused
  // as well.
  if ((!rest.empty() && IsPathSeparator(rest[0])) || HasDrivePrefix(rest)) return std::nullopt;
  std::vector<std::string_view> kept;
  for (std::string_view c : SplitPathComponents(rest)) {
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      // For "a\..\..\b" the first ".." drops "a" and the second finds nothing left, so the path is
      // refused.
      if (kept.empty()) return std::nullopt;
      kept.pop_back();
      continue;
    }
    kept.push_back(c);
  }
  if (!allowedDirectories.empty()) {
    auto liesUnder = [&kept](std::string_view allowed) {
      size_t i = 0;
      for (std::string_view c : SplitPathComponents(allowed)) {
        if (c.empty() || c == ".") continue;
        // Whole components are compared, so "snapshots\x" does not lie under "snapshot\".
        if (i >= kept.size() || CompareFileNames(kept[i], c) != 0) return false;
        ++i;
      }
      // An entry without a real component, such as "" or ".\", allows nothing rather than
      // everything.
      return i > 0;
    };
    if (std::none_of(allowedDirectories.begin(), allowedDirectories.end(), liesUnder)) return std::nullopt;
  }
  std::string out;
  for (std::string_view c : kept) {
    if (!out.empty()) out += '\\';
    out += c;
  }
  return out;
}

bool IsWithinApplicationDirectory(std::string_view internalPath) {
  return ConfinePath(internalPath).has_value();
}

int CompareFileNames(std::string_view a, std::string_view b) {
  // One unit: a double-byte character's two bytes, or a single byte with A-Z folded; -1 marks "none".
  auto unit = [](std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (IsDBCSLeadByte(c) && i < s.size()) return std::pair<int, int>(c, static_cast<unsigned char>(s[i++]));
    return std::pair<int, int>(c >= 'A' && c <= 'Z' ? c + 32 : c, -1);
  };
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const std::pair<int, int> x = unit(a, i), y = unit(b, j);
    // 'B' and 'b' both become (98, -1) and compare equal.
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::string FileNameOrderKey(std::string_view name) {
  std::string key(name);
  for (size_t i = 0; i < key.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (IsDBCSLeadByte(c)) {
      ++i;  // the trail byte is compared as it is
    } else if (c >= 'A' && c <= 'Z') {
      key[i] = static_cast<char>(c + 32);
    }
  }
  return key;
}

}  // namespace platform
