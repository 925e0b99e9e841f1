// The stage scene's compiled-script cache and the list of resources its scripts loaded.
#include <optional>

#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "stg/player/player_base.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {


}  // namespace

// Keeps the debug window's lists in step with the compiled-script cache and the loaded resources.
// Clearing the cache spares the current player's script, if it has a cached path, and takes each
// dropped path off the window; adding a resource updates the list and the window together.
void CSTGSystem::ClearByteCodeCache() {
  std::optional<std::string> keep;
  if (CTaskManager* tasks = stg::GetGameTaskManager()) {
    if (auto* player = dynamic_cast<CSTGPlayerBase*>(tasks->GetTask(kPlayerTaskId))) {
      std::string file = player->GetScriptCachePath();
      if (!file.empty()) keep = file;
    }
  }
  for (const std::string& path : cache_.ClearExcept(keep)) {
    if (debugWindow_ != nullptr) debugWindow_->RemoveScript(path);
  }
}

void CSTGSystem::AddLoadedResource(int32_t kind, const std::string& path) {
  loadedResources_.Add(kind, path);
  if (debugWindow_ != nullptr) debugWindow_->AddResource(kind, path);
}
