#include <gtest/gtest.h>

#include "stg/item/item_kinds.h"
#include "stg/item/item_manager.h"
#include "tests/support/headless_driver.h"

namespace {

// The logic-state hash of a headless run covers the items in list order: an item's existence,
// position, speed and collecting flag change the hash; equal states hash alike.
TEST(ItemStateHashTest, TheLogicHashCoversTheItems) {
  testsupport::HeadlessDriver::Options options;
  options.withBuiltInPack = false;
  testsupport::HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  CSTGItemManager items;
  const uint64_t empty = driver.StateHash();
  auto* item = new CSTGItem_Score(100, 200);
  items.AddItem(item);
  const uint64_t one = driver.StateHash();
  EXPECT_NE(one, empty);
  EXPECT_EQ(driver.StateHash(), one);
  item->y += 1.0f;
  const uint64_t moved = driver.StateHash();
  EXPECT_NE(moved, one);
  item->speed = 2.5f;
  const uint64_t faster = driver.StateHash();
  EXPECT_NE(faster, moved);
  items.CollectAllItems(0);
  EXPECT_NE(driver.StateHash(), faster);
  items.DeleteAllItems();
  EXPECT_EQ(driver.StateHash(), empty);
}

}  // namespace
