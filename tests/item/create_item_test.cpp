// An enemy script's CreateItem: the kind picks the item, the position is truncated, any other kind
// or a missing item manager makes nothing.
#include "stg/item/create_item.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "tests/item/item_world.h"

namespace itemtest {
namespace {

TEST_F(ItemWorld, CreateItemMakesTheKindAtTheTruncatedPosition) {
  const struct {
    int32_t kind;
    double x, y;
    bool made;
    const std::type_info* type;
    int32_t ix, iy;
  } cases[] = {
      {0, 10.7, 20.2, true, &typeid(CSTGItem_1UP), 10, 20},
      {1, -3.9, 5.5, true, &typeid(CSTGItem_Bomb), -3, 5},
      {2, 100.0, 1e12, true, &typeid(CSTGItem_Score), 100, 2147483647},
      {3, 1, 1, false, nullptr, 0, 0},
      {-1, 1, 1, false, nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    items_->DeleteAllItems();
    EXPECT_EQ(stg::CreateItemOfKind(c.kind, c.x, c.y), c.made);
    std::vector<const CSTGItemBase*> made;
    items_->ForEachItem([&](const CSTGItemBase& i) { made.push_back(&i); });
    ASSERT_EQ(made.size(), c.made ? 1u : 0u);
    if (!c.made) continue;
    EXPECT_EQ(typeid(*made[0]), *c.type);
    EXPECT_EQ(made[0]->kind, c.kind);
    EXPECT_EQ(made[0]->x, static_cast<float>(c.ix));
    EXPECT_EQ(made[0]->y, static_cast<float>(c.iy));
  }
  services_->tasks.DeleteTask(CSTGItemManager::kTaskId);
  EXPECT_FALSE(stg::CreateItemOfKind(0, 1, 1));
}

}  // namespace
}  // namespace itemtest
