/*
 * Builds the item for a kind number at a truncated position and hands it to AddItem, which owns it
 * from then on; true means a manager existed and the kind was known, even when AddItem refused and
 * deleted the item.
 */
#include "stg/item/create_item.h"

#include "framework/math/int_truncate.h"
#include "stg/item/item_kinds.h"
#include "stg/item/item_manager.h"

namespace stg {

bool CreateItemOfKind(int32_t kind, double x, double y) {
  CSTGItemManager* items = GetItemManager();
  if (items == nullptr) return false;
  const int32_t ix = TruncateToInt32(x), iy = TruncateToInt32(y);
  switch (kind) {
    case CSTGItemBase::kKind1UP:
      items->AddItem(new CSTGItem_1UP(ix, iy));
      return true;
    case CSTGItemBase::kKindBomb:
      items->AddItem(new CSTGItem_Bomb(ix, iy));
      return true;
    case CSTGItemBase::kKindScore:
      items->AddItem(new CSTGItem_Score(ix, iy));
      return true;
    default:
      return false;
  }
}

}  // namespace stg
