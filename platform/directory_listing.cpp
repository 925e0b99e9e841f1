/*
 * Lists a directory as sorted entries under internal names, and tracks the directories a walk is
 * inside. ListDirectory records the device and inode each entry resolves to, so the guard can
 * check an entry without another stat; only the walk's top directory is looked up by path.
 */
#include "platform/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "platform/codepage.h"
#include "platform/path_confinement.h"
#include "platform/path_resolver.h"

namespace platform {

std::vector<DirectoryEntry> ListDirectory(std::string_view internalDir) {
  std::vector<DirectoryEntry> out;
  std::optional<std::string> native = ResolveExistingPath(internalDir);
  if (!native) return out;
  DIR* d = opendir(native->c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string_view raw = e->d_name;
    if (raw == "." || raw == ".." || raw.find('\\') != std::string_view::npos) continue;
    std::optional<std::string> name = Utf8ToSystemExact(raw);
    if (!name) continue;
    DirectoryEntry entry;
    entry.name = std::move(*name);
    struct stat link, st;
    if (fstatat(dirfd(d), e->d_name, &link, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entry.isLink = S_ISLNK(link.st_mode);
    // A link takes its target's data; when the target cannot be read, the link's own stands in,
    // leaving both type flags false.
    if (!entry.isLink || fstatat(dirfd(d), e->d_name, &st, 0) != 0) st = link;
    entry.isDirectory = S_ISDIR(st.st_mode);
    entry.isRegularFile = S_ISREG(st.st_mode);
    entry.device = static_cast<uint64_t>(st.st_dev);
    entry.inode = static_cast<uint64_t>(st.st_ino);
    // Seconds and 100 ns ticks since 1601; nothing before then.
    int64_t ticks = static_cast<int64_t>(st.st_mtim.tv_sec) * 10000000 + st.st_mtim.tv_nsec / 100 +
                    116444736000000000LL;
    // A file modified one second after the start of 1970 gives 116444736010000000 ticks, split
    // below into two 32-bit halves.
    const uint64_t t = ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
    entry.lastWriteLow = static_cast<uint32_t>(t);
    entry.lastWriteHigh = static_cast<uint32_t>(t >> 32);
    out.push_back(std::move(entry));
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    const int order = CompareFileNames(a.name, b.name);
    // Names that compare equal are ordered by bytes, so the result does not depend on the order
    // readdir gives.
    return order != 0 ? order < 0 : a.name < b.name;
  });
  return out;
}

bool DirectoryWalkGuard::Enter(std::string_view internalDir) {
  std::optional<std::string> native = ResolveExistingPath(internalDir);
  struct stat st;
  if (!native || stat(native->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return Push(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
}

bool DirectoryWalkGuard::Enter(const DirectoryEntry& entry) {
  return entry.isDirectory && Push(entry.device, entry.inode);
}

void DirectoryWalkGuard::Leave() {
  if (!path_.empty()) path_.pop_back();
}

bool DirectoryWalkGuard::Push(uint64_t device, uint64_t inode) {
  // Inode numbers are unique only within one device, hence the pair.
  const std::pair<uint64_t, uint64_t> id(device, inode);
  // A refused directory is not pushed, so the walker must call Leave only after an Enter that
  // returned true; otherwise it would drop its parent.
  if (std::find(path_.begin(), path_.end(), id) != path_.end()) return false;
  path_.push_back(id);
  return true;
}

}  // namespace platform
