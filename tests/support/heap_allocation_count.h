#pragma once
// Counts the heap allocations of the calling thread: the program's global operator new (see
// platform/memory_ceiling.h) counts every allocation it makes. Read the count with HeapAllocations().
#include <cstdint>

#include "platform/memory_ceiling.h"

namespace testsupport {
inline int64_t HeapAllocations() { return static_cast<int64_t>(platform::memory_ceiling::thread_allocations()); }
}  // namespace testsupport
