#include "tests/support/read_call_count.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace testsupport {

namespace {

// One figure of /proc/self/io ("syscr:", "rchar:"), read in one read of the whole file, whose
// figures are taken when it is read.
uint64_t IoFigure(const char* name) {
  const int fd = open("/proc/self/io", O_RDONLY);
  if (fd < 0) {
    ADD_FAILURE() << "/proc/self/io cannot be read";
    return 0;
  }
  char text[512];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return 0;
  text[n] = '\0';
  const char* at = std::strstr(text, name);
  if (!at) ADD_FAILURE() << "/proc/self/io has no " << name;
  return at ? std::strtoull(at + std::strlen(name), nullptr, 10) : 0;
}

}  // namespace

uint64_t ReadCallCount() { return IoFigure("syscr:"); }

uint64_t ReadByteCount() { return IoFigure("rchar:"); }

uint64_t ReadBytesOf(const std::function<void()>& operation) {
  // Each figure counts the read of the one taken before it.
  const uint64_t first = ReadByteCount();
  const uint64_t own = ReadByteCount() - first;
  const uint64_t before = ReadByteCount();
  operation();
  const uint64_t read = ReadByteCount() - before;
  return read > own ? read - own : 0;
}

}  // namespace testsupport
