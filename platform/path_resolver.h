#pragma once
// Internal paths resolved onto existing files and directories: below the mapped base (see
// program_directory.h) each component is matched exactly, else case-insensitively (ASCII fold;
// first match in sorted order).
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// The case-insensitive matches found while resolving many paths in a row (the step files of one
// start, say): each directory is read once per name asked of it, whatever the name's letter case,
// instead of once per path. It answers as the directories were when first asked, so it is kept only
// as long as such a run of lookups.
class CaseMatchMemo {
 public:
  // The match of the name in the native directory, read from the directory the first time.
  std::optional<std::string> Find(const std::string& directory, const std::string& name);

 private:
  std::unordered_map<std::string, std::optional<std::string>> matches_;  // directory, '/', folded name
};

// The native (UTF-8, '/') path of whatever exists under the internal path (links followed), or nothing.
std::optional<std::string> ResolveExistingPath(std::string_view internalPath);
// The native path of an existing regular file, or nothing; with a memo, the case-insensitive matches
// come from it.
std::optional<std::string> ResolveExistingFile(std::string_view internalPath, CaseMatchMemo* memo = nullptr);
// The native path for creating a file: existing components are matched as above, the rest kept as given.
std::string ResolveForCreate(std::string_view internalPath);
// Creates every missing directory of an internal path (the last component included); true on success.
bool CreateDirectories(std::string_view internalPath);
// True when the internal path names an existing directory.
bool IsDirectory(std::string_view internalPath);
// True when anything exists under the internal path (a file, a directory, a device ...).
bool PathExists(std::string_view internalPath);

}  // namespace platform
