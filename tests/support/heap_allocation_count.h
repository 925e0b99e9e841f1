#pragma once
// Counts every heap allocation of the process by replacing the global operator new, the aligned one
// too. Include it in exactly one source file of a benchmark executable; read the count with
// HeapAllocations().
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
void* operator new(std::size_t size, std::align_val_t alignment) {
  testsupport::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
