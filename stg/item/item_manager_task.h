#pragma once
// The item manager (task 1013) as the objects that drop items see it. CSTGItemManager derives from
// this; it is the one of its kind from construction to destruction, and the getter answers null while
// none exists (nothing is dropped then).
#include <cstdint>

#include "framework/task/task_work_space.h"

namespace stg {

class ItemManagerTask : public CTaskWorkSpace {
 public:
  ItemManagerTask();
  ~ItemManagerTask() override;

  // A bonus item worth `value` at (x, y), made from a bullet.
  virtual void AddBonusItem(int32_t x, int32_t y, int32_t value) = 0;
};
ItemManagerTask* GetItemManagerTask();

}  // namespace stg
