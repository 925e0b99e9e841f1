#include "platform/large_page_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>


namespace platform {

namespace {
std::size_t WholeBlocks(std::size_t bytes) {
  const std::size_t blocks = bytes == 0 ? 1 : (bytes + kLargePageBlockBytes - 1) / kLargePageBlockBytes;
  return blocks * kLargePageBlockBytes;
}
}  // namespace

void* AllocateLargePages(std::size_t bytes) {
  if (bytes > SIZE_MAX / 2) throw std::bad_alloc();
  const std::size_t size = WholeBlocks(bytes);
  // One block more is mapped so that an aligned area lies inside it; the rest is unmapped again.
  const std::size_t mapped = size + kLargePageBlockBytes;
  void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<char*>(area);
  const auto misalignment = reinterpret_cast<std::uintptr_t>(start) % kLargePageBlockBytes;
  char* aligned = misalignment == 0 ? start : start + (kLargePageBlockBytes - misalignment);
  if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
  char* end = aligned + size;
  if (end < start + mapped) munmap(end, static_cast<std::size_t>(start + mapped - end));
  // Only a hint: without large pages the area works the same on small ones.
  madvise(aligned, size, MADV_HUGEPAGE);
  return aligned;
}

void FreeLargePages(void* area, std::size_t bytes) noexcept {
  if (area == nullptr) return;
  munmap(area, WholeBlocks(bytes));
}

}  // namespace platform
