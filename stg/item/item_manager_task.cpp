#include "stg/item/item_manager_task.h"

namespace stg {

namespace {
ItemManagerTask* g_items = nullptr;
}  // namespace

// A duplicate (refused and deleted by AddTask) neither replaces nor clears the one that lives.
ItemManagerTask::ItemManagerTask() {
  if (g_items == nullptr) g_items = this;
}
ItemManagerTask::~ItemManagerTask() {
  if (g_items == this) g_items = nullptr;
}
ItemManagerTask* GetItemManagerTask() { return g_items; }

}  // namespace stg
