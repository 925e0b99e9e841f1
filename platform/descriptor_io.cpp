/*
 * Opens regular files and moves whole buffers through descriptors, looping over the short counts
 * and interruptions that single read and write calls may return.
 */
#include "platform/descriptor_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

int OpenRegularFile(const std::string& native, int flags) {
  int fd = open(native.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return -1;
  struct stat st;
  // Checked on the open descriptor, not the path, so the answer is about the very file that was
  // opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  // O_NONBLOCK was wanted only for the open itself.
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

bool WriteFully(int fd, const void* data, uint64_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    size_t chunk = static_cast<size_t>(std::min<uint64_t>(n, 1u << 30));
    ssize_t written = write(fd, p, chunk);
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure too; retrying it could loop forever.
    if (written <= 0) return false;
    p += written;
    n -= static_cast<uint64_t>(written);
  }
  return true;
}

int64_t ReadFully(int fd, void* buffer, uint64_t n) {
  char* p = static_cast<char*>(buffer);
  uint64_t total = 0;
  while (total < n) {
    size_t chunk = static_cast<size_t>(std::min<uint64_t>(n - total, 1u << 30));
    ssize_t r = read(fd, p + total, chunk);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    // End of file: the total so far is returned, which may be 0.
    if (r == 0) break;
    total += static_cast<uint64_t>(r);
  }
  return static_cast<int64_t>(total);
}

}  // namespace platform
