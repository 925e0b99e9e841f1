// Large-page blocks: aligned to their size, zero-filled, writable to their last byte, and given back.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/large_page_block.h"

namespace {

TEST(LargePageBlock, IsAlignedToItsSizeZeroFilledAndWritableThroughout) {
  void* blocks[2] = {platform::AllocateLargePageBlock(), platform::AllocateLargePageBlock()};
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
  for (void* block : blocks) platform::FreeLargePageBlock(block);
}

}  // namespace
