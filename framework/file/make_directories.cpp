/*
 * Walks the path from its front, making each prefix before a separator a directory and then the
 * whole path, and stops at the first failure.
 */
#include "framework/file/make_directories.h"

#include "platform/codepage.h"
#include "platform/path_resolver.h"

namespace {

constexpr size_t kMaxPath = 260;

bool MakeDirectory(std::string_view prefix) {
  return platform::IsDirectory(prefix) || platform::CreateDirectories(prefix);
}

}  // namespace

int32_t MakeDirectories(std::string_view path) {
  if (path.empty()) return 1;
  if (path.size() > kMaxPath) return 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (platform::IsDBCSLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;  // its trail byte, even a 0x5C, is part of the name
      continue;
    }
    if (path[i] != '\\' && path[i] != '/') continue;
    const bool root = i == 0;
    // For "C:\a\b" the separator at index 2 is skipped, so the first directory made is "C:\a".
    const bool afterDrive = i == 2 && path[1] == ':';
    if (root || afterDrive) continue;
    if (!MakeDirectory(path.substr(0, i))) return 0;
  }
  return MakeDirectory(path) ? 1 : 0;
}
