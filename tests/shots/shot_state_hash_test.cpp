#include <gtest/gtest.h>

#include <vector>

#include "stg/shot/shot_base.h"
#include "stg/shot/task_shot.h"
#include "tests/support/headless_driver.h"

namespace {

// The logic-state hash of a headless run covers the shots in list order, and the state lists their
// ids: a shot's existence, position, speed or life changes the hash; equal states hash alike.
TEST(ShotStateHashTest, TheLogicHashAndTheStateCoverTheShots) {
  testsupport::HeadlessDriver::Options options;
  options.withBuiltInPack = false;
  testsupport::HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  CSTGTaskShot shots;
  const uint64_t empty = driver.StateHash();
  auto* shot = new CSTGShotBase;
  const int32_t id = shots.AddShot(shot, CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
  ASSERT_GT(id, 0);
  EXPECT_EQ(driver.GetState().shotIds, std::vector<int32_t>{id});
  const uint64_t one = driver.StateHash();
  EXPECT_NE(one, empty);
  EXPECT_EQ(driver.StateHash(), one);
  shot->x += 1.0f;
  const uint64_t moved = driver.StateHash();
  EXPECT_NE(moved, one);
  shot->speed = 2.5f;
  const uint64_t faster = driver.StateHash();
  EXPECT_NE(faster, moved);
  shot->life = 3;
  EXPECT_NE(driver.StateHash(), faster);
  shots.DeleteAllShots();
  EXPECT_TRUE(driver.GetState().shotIds.empty());
  EXPECT_EQ(driver.StateHash(), empty);
}

}  // namespace
