// Large-page memory: aligned to a block, zero-filled, writable to its last byte, and given back.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "platform/large_page_block.h"

namespace {

// Both blocks are held at once, so the comparison of their addresses at the end means something.
TEST(LargePageBlock, IsAlignedToItsSizeZeroFilledAndWritableThroughout) {
  void* blocks[2] = {platform::AllocateLargePages(platform::kLargePageBlockBytes),
                    platform::AllocateLargePages(platform::kLargePageBlockBytes)};
  for (void* block : blocks) {
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % platform::kLargePageBlockBytes, 0u);
    auto* bytes = static_cast<unsigned char*>(block);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[platform::kLargePageBlockBytes - 1], 0);
    bytes[0] = 1;
    bytes[platform::kLargePageBlockBytes - 1] = 2;
    EXPECT_EQ(bytes[platform::kLargePageBlockBytes - 1], 2);
  }
  EXPECT_NE(blocks[0], blocks[1]);
  for (void* block : blocks) platform::FreeLargePages(block, platform::kLargePageBlockBytes);
}

// The sizes sit on both sides of a block boundary, and the largest spills past its third block.
TEST(LargePageBlock, AnAreaOfAnySizeHoldsAllItsBytesOnWholeBlocks) {
  constexpr size_t kBlock = platform::kLargePageBlockBytes;
  for (const size_t bytes : {size_t{1}, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 4096}) {
    SCOPED_TRACE(bytes);
    void* area = platform::AllocateLargePages(bytes);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(area) % kBlock, 0u);
    auto* first = static_cast<unsigned char*>(area);
    auto* last = first + bytes - 1;
    EXPECT_EQ(*first, 0);
    EXPECT_EQ(*last, 0);
    *first = 1;
    *last = 2;
    // With a size of 1, first and last are the same byte and the 2 has replaced the 1, so only the
    // last byte is checked after the writes.
    EXPECT_EQ(*last, 2);
    // The release takes the size that was requested, not one rounded up to whole blocks.
    platform::FreeLargePages(area, bytes);
  }
}

}  // namespace
