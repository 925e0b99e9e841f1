#include "platform/write_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/descriptor_io.h"
#include "platform/path_confinement.h"
#include "platform/path_resolver.h"
#include "platform/path_text.h"
#include "platform/program_directory.h"

namespace platform {

namespace {

// The resolved path of a native path, every link followed; nothing when it cannot be resolved.
std::optional<std::string> RealPath(const std::string& native) {
  std::unique_ptr<char, decltype(&free)> real(realpath(NativePathText(native).c_str(), nullptr), &free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

// The same for the nearest entry that exists at or above the path; nothing for a dangling link.
std::optional<std::string> RealPathOfNearestExisting(std::string native) {
  struct stat st;
  while (lstat(NativePathText(native).c_str(), &st) != 0) {
    if (native.empty()) return std::nullopt;
    const size_t slash = native.rfind('/');
    native.erase(slash == std::string::npos ? 0 : slash);
  }
  return RealPath(native);
}

bool LiesWithin(const std::string& path, const std::string& top) {
  if (top == "/") return true;
  return path.compare(0, top.size(), top) == 0 && (path.size() == top.size() || path[top.size()] == '/');
}

// Where a write may land: the application directory's resolved path, and where the top folder the
// confined path goes through leads when that folder is a linkable one the user made a link.
std::vector<std::string> WriteRoots(const std::string& confined, const std::vector<std::string_view>& linkableFolders) {
  std::vector<std::string> roots;
  if (std::optional<std::string> top = RealPath(NativeApplicationDirectory())) roots.push_back(*top);
  const size_t separator = NextPathSeparator(confined);
  if (separator == std::string::npos) return roots;  // a file of the top itself
  const std::string folder = confined.substr(0, separator);
  if (std::none_of(linkableFolders.begin(), linkableFolders.end(),
                   [&folder](std::string_view linkable) { return CompareFileNames(folder, linkable) == 0; }))
    return roots;
  const std::optional<std::string> native = ResolveExistingPath(ApplicationDirectory() + folder);
  struct stat link, st;
  if (!native || lstat(native->c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || stat(native->c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode))
    return roots;
  if (std::optional<std::string> led = RealPath(*native)) roots.push_back(*led);
  return roots;
}

}  // namespace

WriteTarget CheckWriteTarget(std::string_view internalPath, std::string_view kindMagic,
                             const std::vector<std::string_view>& linkableFolders) {
  const std::optional<std::string> confined = ConfinePath(internalPath);
  if (!confined) return WriteTarget::RefusedPath;
  const std::string native = ResolveForCreate(internalPath);
  const std::optional<std::string> directory = RealPathOfNearestExisting(native.substr(0, native.rfind('/')));
  if (!directory) return WriteTarget::RefusedPath;
  const std::vector<std::string> roots = WriteRoots(*confined, linkableFolders);
  if (std::none_of(roots.begin(), roots.end(),
                   [&directory](const std::string& root) { return LiesWithin(*directory, root); }))
    return WriteTarget::RefusedPath;
  struct stat st;
  if (lstat(native.c_str(), &st) != 0) return WriteTarget::Allowed;
  if (S_ISLNK(st.st_mode)) return WriteTarget::RefusedPath;
  if (!S_ISREG(st.st_mode)) return WriteTarget::OtherKind;
  if (kindMagic.empty()) return WriteTarget::Allowed;
  const int fd = OpenRegularFile(native, O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return WriteTarget::OtherKind;
  std::string head(kindMagic.size(), '\0');
  const int64_t n = ReadFully(fd, head.data(), head.size());
  close(fd);
  return n == static_cast<int64_t>(head.size()) && head == kindMagic ? WriteTarget::Allowed : WriteTarget::OtherKind;
}

}  // namespace platform
