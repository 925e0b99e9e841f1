#pragma once
// Whole blocks of memory that the system backs with large pages where it can. Objects that a frame
// walks by the thousand, each read only in part, then spread over a few address translations instead
// of one for every few objects.
#include <cstddef>

namespace platform {

inline constexpr std::size_t kLargePageBlockBytes = std::size_t{2} << 20;

// A block of kLargePageBlockBytes aligned to its size, zero-filled; throws std::bad_alloc when the
// system has no memory for it.
void* AllocateLargePageBlock();
// Gives back a block of AllocateLargePageBlock.
void FreeLargePageBlock(void* block) noexcept;

}  // namespace platform
