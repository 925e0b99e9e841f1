/*
 * Each call walks its list in the order given and does nothing without a game task manager. As the
 * counters add up, every lowering of a list needs one matching raise.
 */
#include "stg/menu/stage_task_sets.h"

#include "framework/task/task_manager.h"
#include "stg/stage/system_services.h"

namespace stg::menu {

void SetWorkEnable(std::span<const int32_t> ids, int32_t on) {
  if (CTaskManager* tasks = GetGameTaskManager())
    for (int32_t id : ids) tasks->SetWorkEnable(id, on);
}

void SetRenderEnable(std::span<const int32_t> ids, int32_t on) {
  if (CTaskManager* tasks = GetGameTaskManager())
    for (int32_t id : ids) tasks->SetRenderEnable(id, on);
}

void DeleteTasks(std::span<const int32_t> ids) {
  if (CTaskManager* tasks = GetGameTaskManager())
    for (int32_t id : ids) tasks->DeleteTask(id);
}

}  // namespace stg::menu
