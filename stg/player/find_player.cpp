#include "stg/player/find_player.h"

#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "stg/player/player_base.h"
#include "stg/stage/system_services.h"

namespace stg {

CSTGPlayerBase* FindPlayer() {
  const CTaskManager* taskList = GetGameTaskManager();
  if (taskList == nullptr) return nullptr;
  // Shots ask for the player once each per frame: the list walk and the cast are done again only
  // when the task list has changed since the last answer.
  struct Answer {
    const CTaskManager* tasks = nullptr;
    uint64_t version = 0;
    CSTGPlayerBase* player = nullptr;
  };
  static Answer last;
  const CTaskManager& tasks = *taskList;
  if (last.tasks == &tasks && last.version == tasks.GetVersion()) return last.player;
  last = {&tasks, tasks.GetVersion(), dynamic_cast<CSTGPlayerBase*>(tasks.GetTask(kPlayerTaskId))};
  return last.player;
}

}  // namespace stg
