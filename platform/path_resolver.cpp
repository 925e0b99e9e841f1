/*
 * Finds the real file or directory behind an internal path whose letter case may differ from the
 * disk's. MapToNative splits the path into a base and the components below it, and MatchPrefix
 * walks those down the tree, trying the exact name before reading a directory. Looking up requires
 * that all components match, while creating keeps the unmatched tail as given. Most of the file
 * system queries are counted in the calling thread's file work.
 */
#include "platform/path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <utility>

#include "platform/file_work.h"
#include "platform/program_directory.h"

namespace platform {

namespace {

bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool Exists(const std::string& native) {
  ++ThisThreadFileWork().lookups;
  struct stat st;
  return stat(native.c_str(), &st) == 0;
}

// The name in the directory that equals the wanted one ignoring ASCII case; the first in sorted order.
std::optional<std::string> FindNoCase(const std::string& dir, const std::string& wanted) {
  FileWork& work = ThisThreadFileWork();
  ++work.lookups;
  DIR* d = opendir(NativePathText(dir).c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = readdir(d)) {
    ++work.entries;
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    // readdir promises no order, so the smallest name is kept to make the answer repeatable: for
    // "data", "DATA" wins over "Data" because 'A' sorts before 'a'.
    if (AsciiEqualNoCase(name, wanted) && (!best || name < *best)) best = std::string(name);
  }
  closedir(d);
  return best;
}

// Walks the components below the base. Returns the native path of the longest existing prefix and
// the number of components it covers.
std::pair<std::string, size_t> MatchPrefix(const NativeTarget& t, CaseMatchMemo* memo = nullptr) {
  std::string cur = t.base;
  size_t i = 0;
  for (; i < t.below.size(); ++i) {
    std::string exact = JoinNative(cur, t.below[i]);
    // One stat settles a name written in its true case; the directory is read just when that
    // fails.
    if (Exists(exact)) {
      cur = std::move(exact);
      continue;
    }
    std::optional<std::string> found = memo ? memo->Find(cur, t.below[i]) : FindNoCase(cur, t.below[i]);
    // Leaves i at the number of components matched, which tells the callers where the missing tail
    // begins.
    if (!found) break;
    cur = JoinNative(cur, *found);
  }
  return {NativePathText(cur), i};
}

// The native path for creating: existing components matched, the rest kept as given.
std::string ResolveCreating(const NativeTarget& t, const std::function<bool(const std::string&)>& each = {}) {
  auto [native, matched] = MatchPrefix(t);
  // MatchPrefix spells the root "/", but JoinNative adds its own slash, so the root goes back to
  // "" to avoid "//name".
  std::string cur = native == "/" ? std::string() : native;
  for (size_t i = matched; i < t.below.size(); ++i) {
    cur = JoinNative(cur, t.below[i]);
    // The callback meets the missing components parent first, as mkdir needs, and its first
    // failure ends the walk with an empty path.
    if (each && !each(cur)) return {};
  }
  return NativePathText(cur);
}

bool IsRegular(const std::string& native) {
  ++ThisThreadFileWork().lookups;
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> Resolve(std::string_view internalPath, CaseMatchMemo* memo) {
  NativeTarget t = MapToNative(internalPath);
  std::string exact = t.base;
  for (const std::string& c : t.below) exact = JoinNative(exact, c);
  // The path as written is tried whole first, so a correctly spelled one costs a single stat
  // instead of one for each component.
  if (Exists(NativePathText(exact))) return NativePathText(exact);
  auto [native, matched] = MatchPrefix(t, memo);
  // A partial match is no match here: with "a\b\c" and no "c" on disk, matched is 2 of 3 and the
  // answer is nothing.
  if (matched != t.below.size()) return std::nullopt;
  return native;
}

}  // namespace

std::optional<std::string> CaseMatchMemo::Find(const std::string& directory, const std::string& name) {
  // The directory keeps its case, since directories differing just in case are distinct on disk.
  // The name is folded, so "A.txt" and "a.TXT" share one entry.
  std::string key = directory + '/';
  for (const char c : name) key += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  const auto known = matches_.find(key);
  // A remembered miss is returned too, as an empty optional, without reading the directory again.
  if (known != matches_.end()) return known->second;
  return matches_.emplace(std::move(key), FindNoCase(directory, name)).first->second;
}

std::optional<std::string> ResolveExistingPath(std::string_view internalPath) { return Resolve(internalPath, nullptr); }

std::optional<std::string> ResolveExistingFile(std::string_view internalPath, CaseMatchMemo* memo) {
  std::optional<std::string> native = Resolve(internalPath, memo);
  if (!native || !IsRegular(*native)) return std::nullopt;
  return native;
}

std::string ResolveForCreate(std::string_view internalPath) { return ResolveCreating(MapToNative(internalPath)); }

bool CreateDirectories(std::string_view internalPath) {
  std::string native = ResolveCreating(MapToNative(internalPath), [](const std::string& dir) {
    // EEXIST counts as success because another thread or process may have made the directory since
    // the walk. It is also what a plain file of that name gives, which the S_ISDIR test below
    // turns into failure.
    return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
  });
  struct stat st;
  return !native.empty() && stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsDirectory(std::string_view internalPath) {
  std::optional<std::string> native = ResolveExistingPath(internalPath);
  struct stat st;
  return native && stat(native->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(std::string_view internalPath) { return ResolveExistingPath(internalPath).has_value(); }

}  // namespace platform
