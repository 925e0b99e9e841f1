#pragma once
// What this thread's file-system calls have cost so far: path lookups (a stat or an open, and a
// directory opened to match a name's case), the directory entries read to match it, and the bytes
// read from files; and what its loads made of what they read (samples decoded, headers parsed,
// events read), in steps the loader weighed. Counted per thread and never reset; whoever charges for
// a piece of work takes the difference across it.
#include <cstdint>

namespace platform {

struct FileWork {
  uint64_t lookups = 0;
  uint64_t entries = 0;
  uint64_t bytes = 0;
  uint64_t madeSteps = 0;
};

inline FileWork& ThisThreadFileWork() {
  static thread_local FileWork work;
  return work;
}

}  // namespace platform
