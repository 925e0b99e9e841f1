#pragma once
// Counts every heap allocation of the process by replacing the global operator new. Include it in
// exactly one source file of a benchmark executable; read the count with HeapAllocations().
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace testsupport {
inline std::atomic<int64_t> g_heapAllocations{0};
inline int64_t HeapAllocations() { return g_heapAllocations.load(std::memory_order_relaxed); }
}  // namespace testsupport

void* operator new(std::size_t size) {
  testsupport::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
