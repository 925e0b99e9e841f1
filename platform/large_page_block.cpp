#include "platform/large_page_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace platform {

void* AllocateLargePageBlock() {
  // Twice the size is mapped so that an aligned block lies inside it; the rest is unmapped again.
  const std::size_t mapped = 2 * kLargePageBlockBytes;
  void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<char*>(area);
  const auto misalignment = reinterpret_cast<std::uintptr_t>(start) % kLargePageBlockBytes;
  char* block = misalignment == 0 ? start : start + (kLargePageBlockBytes - misalignment);
  if (block > start) munmap(start, static_cast<std::size_t>(block - start));
  char* end = block + kLargePageBlockBytes;
  if (end < start + mapped) munmap(end, static_cast<std::size_t>(start + mapped - end));
  // Only a hint: without large pages the block works the same on small ones.
  madvise(block, kLargePageBlockBytes, MADV_HUGEPAGE);
  return block;
}

void FreeLargePageBlock(void* block) noexcept {
  if (block != nullptr) munmap(block, kLargePageBlockBytes);
}

}  // namespace platform
