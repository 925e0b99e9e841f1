/*
 * Replaces a file in one step: the data goes into a temporary file in the target's directory,
 * which is then renamed over the target. TemporaryNameTemplate builds the temporary names and
 * TemporaryNameTarget takes them apart, so the two must change together. RemoveLeftovers deletes
 * by that parse, and serves both the save and the sweep of a directory, which differ in the test
 * of ownership they pass.
 */
#include "platform/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/codepage.h"
#include "platform/descriptor_io.h"
#include "platform/path_resolver.h"

namespace platform {

namespace {

// A temporary name: "." + target + "." + six letters or digits (what mkostemps fills in) + ".saving".
constexpr std::string_view kSavingSuffix = ".saving";
// mkostemps demands six X's right before the suffix; the parser uses the length too.
constexpr std::string_view kUniquePart = "XXXXXX";

bool IsAsciiLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string TemporaryNameTemplate(const std::string& target) {
  return "." + target + "." + std::string(kUniquePart) + std::string(kSavingSuffix);
}

// Removes the regular files of the native directory whose names follow the pattern of a target
// `own` accepts (given as the directory names it).
void RemoveLeftovers(const std::string& nativeDir, const std::function<bool(const std::string&)>& own) {
  DIR* d = opendir(nativeDir.c_str());
  if (!d) return;
  // Names are gathered first and unlinked after the scan, so the directory does not change while
  // readdir walks it.
  std::vector<std::string> leftovers;
  while (dirent* e = readdir(d)) {
    const std::optional<std::string> target = TemporaryNameTarget(e->d_name);
    struct stat st;
    if (target && own(*target) && fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      leftovers.emplace_back(e->d_name);
  }
  for (const std::string& name : leftovers) unlinkat(dirfd(d), name.c_str(), 0);
  closedir(d);
}

}  // namespace

std::optional<std::string> TemporaryNameTarget(std::string_view name) {
  // For ".boss_save.dat.Q3x9Zk.saving" (28 characters) fixed is 15, uniqueAt is 15 and the target
  // is the 13 characters from index 1. A name of just 15 characters has an empty target and is
  // refused.
  const size_t fixed = 1 + 1 + kUniquePart.size() + kSavingSuffix.size();
  if (name.size() <= fixed || name.front() != '.' || !name.ends_with(kSavingSuffix)) return std::nullopt;
  const size_t uniqueAt = name.size() - kSavingSuffix.size() - kUniquePart.size();
  for (char c : name.substr(uniqueAt, kUniquePart.size()))
    if (!IsAsciiLetterOrDigit(c)) return std::nullopt;
  if (name[uniqueAt - 1] != '.') return std::nullopt;
  return std::string(name.substr(1, name.size() - fixed));
}

bool WriteFileAtomically(std::string_view internalPath, const void* data, uint64_t size) {
  std::string native = ResolveForCreate(internalPath);
  struct stat st;
  // A missing target passes; a directory or device in its place is refused before anything is
  // removed or written.
  if (stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  size_t slash = native.rfind('/');
  std::string dir = native.substr(0, slash == 0 ? 1 : slash);
  const std::string name = native.substr(slash + 1);
  // What interrupted saves of this target left goes first; other names of the pattern are other targets'.
  RemoveLeftovers(dir, [&name](const std::string& target) { return target == name; });
  std::string temporary = native.substr(0, slash + 1) + TemporaryNameTemplate(name);
  // mkostemps writes the chosen letters into the string itself, so `temporary` names the real file
  // afterwards.
  int fd = mkostemps(temporary.data(), static_cast<int>(kSavingSuffix.size()), O_CLOEXEC);
  if (fd < 0) return false;
  // mkostemps creates the file with mode 0600, hence the fchmod. Data must reach the disk before
  // the rename, or a crash could leave the new name on incomplete contents.
  bool ok = WriteFully(fd, data, size) && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  // close stands first so that it runs even after a failed write.
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), native.c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  // Flushing the directory makes the rename itself durable. A failure here is ignored, because the
  // new file is already in place.
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

void RemoveInterruptedSaves(std::string_view internalDir,
                            const std::function<bool(std::string_view)>& isOwnTarget) {
  std::optional<std::string> native = ResolveExistingPath(internalDir);
  if (!native) return;
  RemoveLeftovers(*native, [&isOwnTarget](const std::string& target) {
    // A name with no exact form in the system code page is left alone.
    const std::optional<std::string> internal = Utf8ToSystemExact(target);
    return internal && isOwnTarget(*internal);
  });
}

}  // namespace platform
