/*
 * Exercises a pool that hands out memory blocks by size class, checking it through block addresses
 * and the count of free blocks. A request is rounded up to a multiple of 16 bytes, so 100 takes
 * 112, and a freed block goes back to its class, which is why Release is told the size again.
 * Sizes above kLargestPooled go past the pool.
 */
#include "framework/task/work_space_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

using work_space_pool::BlockPool;

namespace {

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

TEST(WorkSpacePool, FreedBlocksAreHandedOutAgainWithinTheirSizeClass) {
  BlockPool pool;
  void* a = pool.Allocate(240);
  const size_t freeAfterFirst = pool.FreeBlockCount();
  EXPECT_GT(freeAfterFirst, 0u) << "the first block grows a chunk";
  pool.Release(a, 240);
  EXPECT_EQ(pool.FreeBlockCount(), freeAfterFirst + 1);
  // Sizes of one 16-byte class share blocks; the next class does not.
  EXPECT_EQ(pool.Allocate(225), a);
  // 225 rounds up to 240 like the first request, but 241 rounds up to 256.
  void* other = pool.Allocate(241);
  EXPECT_NE(other, a);
  pool.Release(other, 241);
  EXPECT_EQ(pool.Allocate(256), other);
}

TEST(WorkSpacePool, BlocksAreAlignedApartAndSideBySide) {
  BlockPool pool;
  std::vector<unsigned char*> blocks;
  for (int i = 0; i < 200; ++i) {
    auto* b = static_cast<unsigned char*>(pool.Allocate(100));
    ASSERT_EQ(Address(b) % BlockPool::kGranule, 0u);
    // Written before the next allocation and checked after all 200, so overlapping blocks would
    // show; the values 0 to 199 each fit a byte.
    std::memset(b, i, 100);
    blocks.push_back(b);
  }
  for (int i = 0; i < 200; ++i)
    for (int k = 0; k < 100; ++k) ASSERT_EQ(blocks[i][k], static_cast<unsigned char>(i)) << i;
  // Blocks of a fresh chunk come in address order, one class width apart.
  EXPECT_EQ(Address(blocks[1]) - Address(blocks[0]), 112u);
  EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), blocks.size());
  for (unsigned char* b : blocks) pool.Release(b, 100);
}

TEST(WorkSpacePool, LargeBlocksAndEmptyReleasesLeaveThePoolAlone) {
  BlockPool pool;
  void* big = pool.Allocate(BlockPool::kLargestPooled + 1);
  EXPECT_EQ(pool.FreeBlockCount(), 0u);
  pool.Release(big, BlockPool::kLargestPooled + 1);
  pool.Release(nullptr, 64);
  EXPECT_EQ(pool.FreeBlockCount(), 0u);
  void* zero = pool.Allocate(0);
  EXPECT_NE(zero, nullptr);
  pool.Release(zero, 0);
}
