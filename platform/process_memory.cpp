/*
 * Reads the process's resident and mapped sizes from the Linux proc file system and derives the
 * mapped line from the address-space limit.
 */
#include "platform/process_memory.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

ProcessMemoryLine::ProcessMemoryLine() {
  rlimit limit{};
  // A limit no larger than the room sets no line, as the subtraction would wrap around.
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > kMappedRoomBytes)
    mappedLine_ = static_cast<uint64_t>(limit.rlim_cur) - kMappedRoomBytes;
}

ProcessMemoryLine::~ProcessMemoryLine() {
  if (statm_ >= 0) close(statm_);
}

ProcessMemory ProcessMemoryLine::Read() {
  if (statm_ < 0) statm_ = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  char text[128];
  // Reading at offset 0 gives fresh figures from the same descriptor without a seek; one byte
  // stays free for the terminator.
  const ssize_t n = statm_ >= 0 ? pread(statm_, text, sizeof text - 1, 0) : -1;
  if (n <= 0) return {};
  text[n] = '\0';
  unsigned long long pages = 0, resident = 0;
  if (std::sscanf(text, "%llu %llu", &pages, &resident) != 2) return {};
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return {resident * page, pages * page};
}

}  // namespace platform
