#include "stg/player/find_player.h"

#include "framework/task/task_manager.h"
#include "stg/player/player_base.h"
#include "stg/stage/system_services.h"

namespace stg {

CSTGPlayerBase* FindPlayer() {
  constexpr int32_t kPlayerTaskId = 1006;
  SystemServices* services = GetSystemServices();
  if (services == nullptr) return nullptr;
  return dynamic_cast<CSTGPlayerBase*>(services->GetTaskManager().GetTask(kPlayerTaskId));
}

}  // namespace stg
