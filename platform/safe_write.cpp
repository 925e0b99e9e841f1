#include "platform/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/descriptor_io.h"
#include "platform/path_resolver.h"

namespace platform {

namespace {

// A save's temporary file: the target's name behind a '.' and before ".saving".
constexpr std::string_view kSavingSuffix = ".saving";

std::string TemporaryName(std::string_view fileName) { return "." + std::string(fileName) + std::string(kSavingSuffix); }

bool IsTemporaryName(std::string_view name) {
  return name.size() > 1 + kSavingSuffix.size() && name.front() == '.' && name.ends_with(kSavingSuffix);
}

}  // namespace

bool WriteFileAtomically(std::string_view internalPath, const void* data, uint64_t size) {
  std::string native = ResolveForCreate(internalPath);
  struct stat st;
  if (stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  size_t slash = native.rfind('/');
  std::string dir = native.substr(0, slash == 0 ? 1 : slash);
  const std::string temporary = native.substr(0, slash + 1) + TemporaryName(native.substr(slash + 1));
  // An interrupted save of this name left its temporary file; it goes before the new one is made.
  unlink(temporary.c_str());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteFully(fd, data, size) && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), native.c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

void RemoveInterruptedSaves(std::string_view internalDir) {
  std::optional<std::string> native = ResolveExistingPath(internalDir);
  if (!native) return;
  DIR* d = opendir(native->c_str());
  if (!d) return;
  std::vector<std::string> leftovers;
  while (dirent* e = readdir(d)) {
    struct stat st;
    if (IsTemporaryName(e->d_name) && fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode))
      leftovers.emplace_back(e->d_name);
  }
  for (const std::string& name : leftovers) unlinkat(dirfd(d), name.c_str(), 0);
  closedir(d);
}

}  // namespace platform
