#pragma once
// The game's task manager: the one task list with the game's work and render passes (the effect
// manager's layers after each layer's tasks, nine render layers), the scene clear, the factory that
// creates a task from its id, and the return to the title or the script list.
//
// A return asked for during a pass (a script inside the enemy manager's walk, an effect, the player
// in its own Work) is performed as soon as the task call or effect-layer call that asked returns,
// before the next one runs, so no object whose code is still running is destroyed under it.
// Outside a pass it is performed at once.
#include <cstdint>
#include <optional>

#include "framework/task/task_manager.h"

class CTTaskManager : public CTaskManager {
 public:
  // Becomes the game task manager and installs the system services of the game layers.
  CTTaskManager();
  // Empties the effect, shot and enemy managers, then deletes every task in list order.
  ~CTTaskManager() override;

  void WorkAll() override;
  void Render() override;
  void PostFrame() override;

  // Mode 0 keeps only task 0; mode 1 also keeps the script list and its panel (tasks 6 and 7).
  // The effect, shot and enemy managers are emptied first, then the stage's tasks go in a fixed
  // order, then every other task in list order.
  void ClearTasks(int32_t mode);
  // Factory: 1 added, 0 otherwise (see stg/stage/system_services.h).
  int32_t AddTaskById(int32_t id);

  // Mode 0: clear and the title; mode 1: clear keeping the list, whose task 6 is resumed; any
  // other mode only clears. Deferred during a pass; a second request before one is performed, or
  // one made while a scene clear runs, is dropped.
  void ReturnToMenu(int32_t mode);
  bool IsReturnToMenuPending() const { return pendingReturn_.has_value(); }
  // Performs a return still waiting because the call that asked for it ended by an exception.
  void PerformPendingReturn();

  static constexpr int32_t kGameRenderLayers = 9;

 protected:
  bool IsLayerWalked(const CTaskWorkSpace* task) const override;
  void AfterTaskCall() override;

 private:
  class PassScope;
  void PerformReturn(int32_t mode);

  int32_t passDepth_ = 0;
  bool clearing_ = false;
  std::optional<int32_t> pendingReturn_;
};

// The game task manager (set by its constructor, cleared by its destructor).
CTTaskManager* GetGameTaskManager();
