// The block pool of a class of shot: blocks are cut one after another from large blocks, every block
// given back is taken again, the last given first, and each has the pool's alignment, as the timed
// bullets made from it need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/large_page_block.h"
#include "stg/shot/shot_block_pool.h"
#include "stg/shot/timed_bullets.h"

namespace shottest {
namespace {

TEST(ShotBlockPool, TakesTheLastGivenBlockFirstAndKeepsEveryBlockGivenBack) {
  using Pool = stg::ShotBlockPool<96, 64>;
  static_assert(Pool::kStride == 128);
  std::vector<void*> blocks;
  for (int i = 0; i < 3; ++i) blocks.push_back(Pool::Take());
  for (void* block : blocks) EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
  EXPECT_EQ(Pool::KeptCount(), 0u);
  for (void* block : blocks) Pool::Give(block);
  EXPECT_EQ(Pool::KeptCount(), 3u);
  EXPECT_EQ(Pool::Take(), blocks[2]);
  EXPECT_EQ(Pool::Take(), blocks[1]);
  EXPECT_EQ(Pool::Take(), blocks[0]);
  EXPECT_EQ(Pool::KeptCount(), 0u);
  for (void* block : blocks) Pool::Give(block);
}

TEST(ShotBlockPool, CutsItsBlocksOneAfterAnotherAcrossLargeBlocks) {
  using Pool = stg::ShotBlockPool<200, 64>;  // a stride of 256: a large block holds 8192
  const size_t perLarge = platform::kLargePageBlockBytes / Pool::kStride;
  ASSERT_EQ(Pool::KeptCount(), 0u) << "every block below is a fresh cut";
  std::vector<char*> blocks;
  for (size_t i = 0; i < perLarge + 2; ++i) blocks.push_back(static_cast<char*>(Pool::Take()));
  size_t adjacent = 0;
  for (size_t i = 1; i < blocks.size(); ++i) {
    if (blocks[i] - blocks[i - 1] == static_cast<std::ptrdiff_t>(Pool::kStride)) ++adjacent;
  }
  EXPECT_GE(adjacent, blocks.size() - 2) << "only the step into a new large block may leave a gap";
  std::vector<char*> sorted = blocks;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 1; i < sorted.size(); ++i) EXPECT_GE(sorted[i] - sorted[i - 1], 200) << "blocks overlap";
  // Every block lies inside one large block.
  for (char* block : blocks) {
    const auto offset = reinterpret_cast<uintptr_t>(block) % platform::kLargePageBlockBytes;
    EXPECT_LE(offset + Pool::kStride, platform::kLargePageBlockBytes);
  }
  for (char* block : blocks) Pool::Give(block);
}

TEST(ShotBlockPool, TimedBulletsAreLineAligned) {
  std::vector<CSTGShot401*> shots;
  for (int i = 0; i < 3; ++i) shots.push_back(new CSTGShot401(0, 0, 0, 5));
  for (const CSTGShot401* shot : shots) EXPECT_EQ(reinterpret_cast<uintptr_t>(shot) % 64, 0u);
  for (CSTGShot401* shot : shots) delete shot;
}

}  // namespace
}  // namespace shottest
