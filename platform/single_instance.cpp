#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

// A directory only this user can write to; a lock file anyone else could replace would not keep the
// program to one instance.
bool IsPrivateDirectory(const std::string& dir) {
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 022) == 0;
}

std::string LockDirectory() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    if (IsPrivateDirectory(runtime)) return runtime;
  }
  std::string dir = "/tmp/sorvane-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateDirectory(dir) ? dir : std::string();
}

// The name becomes a file name: anything but letters, digits, '_', '-' and '.' is replaced.
std::string FileNameOf(std::string_view name) {
  std::string out;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                 c == '-' || c == '.';
    out += plain ? c : '_';
  }
  if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
  return out + ".lock";
}

}  // namespace

NamedMutex::NamedMutex(std::string_view name) {
  std::string dir = LockDirectory();
  if (dir.empty()) {
    failure_ = "no directory only this user can write for the lock file ($XDG_RUNTIME_DIR, /tmp/sorvane-" +
               std::to_string(getuid()) + ")";
    return;
  }
  Take(name, dir);
}

NamedMutex::NamedMutex(std::string_view name, const std::string& directory) {
  if (!IsPrivateDirectory(directory)) {
    failure_ = directory + ": no directory only this user can write";
    return;
  }
  Take(name, directory);
}

void NamedMutex::Take(std::string_view name, const std::string& dir) {
  std::string path = dir + "/" + FileNameOf(name);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    failure_ = path + ": " + std::strerror(errno);
    return;
  }
  // The lock belongs to this open file: it is dropped when the descriptor closes, also when the
  // process dies.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) {
      heldElsewhere_ = true;
    } else {
      failure_ = path + ": " + std::strerror(error);
    }
    return;
  }
  fd_ = fd;
}

NamedMutex::~NamedMutex() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace platform
