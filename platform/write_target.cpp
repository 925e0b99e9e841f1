#include "platform/write_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/descriptor_io.h"
#include "platform/path_confinement.h"
#include "platform/path_resolver.h"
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

}  // namespace

WriteTarget CheckWriteTarget(std::string_view internalPath, std::string_view kindMagic) {
  if (!IsWithinApplicationDirectory(internalPath)) return WriteTarget::RefusedPath;
  const std::string native = ResolveForCreate(internalPath);
  const std::optional<std::string> top = RealPath(NativeApplicationDirectory());
  const std::optional<std::string> directory = RealPathOfNearestExisting(native.substr(0, native.rfind('/')));
  if (!top || !directory || !LiesWithin(*directory, *top)) return WriteTarget::RefusedPath;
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
