#include "platform/image/image_buffers.h"

#include <atomic>
#include <cstdlib>

namespace platform {

namespace {

std::atomic<size_t> g_live{0};
std::atomic<int64_t> g_failAfter{-1};

// False when the test seam refuses this allocation.
bool Allowed() {
  int64_t left = g_failAfter.load(std::memory_order_relaxed);
  while (left >= 0) {
    if (left == 0) return false;
    if (g_failAfter.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) return true;
  }
  return true;
}

}  // namespace

void* ImageBufferAllocate(size_t bytes) {
  void* buffer = Allowed() ? std::malloc(bytes) : nullptr;
  if (buffer != nullptr) g_live.fetch_add(1, std::memory_order_relaxed);
  return buffer;
}

void* ImageBufferReallocate(void* buffer, size_t bytes) {
  if (buffer == nullptr) return ImageBufferAllocate(bytes);
  // A refused growth leaves the buffer as it was, still the library's to free.
  return Allowed() ? std::realloc(buffer, bytes) : nullptr;
}

void ImageBufferFree(void* buffer) {
  if (buffer == nullptr) return;
  g_live.fetch_sub(1, std::memory_order_relaxed);
  std::free(buffer);
}

size_t LiveImageBuffers() { return g_live.load(std::memory_order_relaxed); }

void FailImageBuffersAfterForTesting(int64_t allocations) { g_failAfter.store(allocations, std::memory_order_relaxed); }

}  // namespace platform
