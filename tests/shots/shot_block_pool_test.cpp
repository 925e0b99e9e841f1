// The block pool of a class of shot: blocks given back are taken again, the last given first, up to
// the number it keeps; it hands out blocks of its alignment, as the timed bullets made from it need.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "stg/shot/shot_block_pool.h"
#include "stg/shot/timed_bullets.h"

namespace shottest {
namespace {

TEST(ShotBlockPool, TakesTheLastGivenBlockFirstAndKeepsNoMoreThanItsCount) {
  using Pool = stg::ShotBlockPool<96, 64, 2>;
  std::vector<void*> blocks;
  for (int i = 0; i < 3; ++i) blocks.push_back(Pool::Take());
  for (void* block : blocks) EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
  EXPECT_EQ(Pool::KeptCount(), 0u);
  for (void* block : blocks) Pool::Give(block);
  EXPECT_EQ(Pool::KeptCount(), 2u) << "the third went back to the heap";
  EXPECT_EQ(Pool::Take(), blocks[1]);
  EXPECT_EQ(Pool::Take(), blocks[0]);
  EXPECT_EQ(Pool::KeptCount(), 0u);
  Pool::Give(blocks[0]);
  Pool::Give(blocks[1]);
}

TEST(ShotBlockPool, TimedBulletsAreLineAligned) {
  std::vector<CSTGShot401*> shots;
  for (int i = 0; i < 3; ++i) shots.push_back(new CSTGShot401(0, 0, 0, 5));
  for (const CSTGShot401* shot : shots) EXPECT_EQ(reinterpret_cast<uintptr_t>(shot) % 64, 0u);
  for (CSTGShot401* shot : shots) delete shot;
}

}  // namespace
}  // namespace shottest
