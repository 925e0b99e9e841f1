#pragma once
// Memory that the system backs with large pages where it can. A buffer filled fresh by the megabyte
// (a flood's sprite vertices) then takes a page fault per two megabytes instead of one per four
// kilobytes, which on a virtual machine costs tens of microseconds each.
#include <cstddef>

namespace platform {

inline constexpr std::size_t kLargePageBlockBytes = std::size_t{2} << 20;

// Room for `bytes` (rounded up to whole blocks of kLargePageBlockBytes), aligned to a block,
// zero-filled; throws std::bad_alloc when the system has no memory for it.
void* AllocateLargePages(std::size_t bytes);
// Gives back what AllocateLargePages(bytes) returned, with the same `bytes`.
void FreeLargePages(void* area, std::size_t bytes) noexcept;

}  // namespace platform
