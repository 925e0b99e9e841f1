#pragma once
// Counts the heap allocations of the calling thread, for benchmarks that show a frame allocates
// nothing: a bench program linked with this counter replaces the global operator new with one that
// counts (only bench programs are: the tests keep the sanitizer's own). Read the count with
// HeapAllocations().
#include <cstdint>

namespace testsupport {
int64_t HeapAllocations();
}  // namespace testsupport
