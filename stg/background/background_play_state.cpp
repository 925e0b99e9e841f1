/*
 * Answers the backgrounds' questions about the running play by looking up effects and tasks by id,
 * and switches a task on or off through its counters. Without an effect manager or a task manager
 * the answer is false.
 */
#include "stg/background/background_play_state.h"

#include "framework/task/task_manager.h"
#include "stg/effect/effect_manager.h"
#include "stg/stage/system_services.h"

namespace stg::background {

namespace {

bool EffectExists(int32_t id) {
  const CSTGTaskEffect* effects = GetSTGTaskEffect();
  return effects != nullptr && effects->FindById(id) != nullptr;
}

}  // namespace

bool IsDimmingEffectRunning() {
  return EffectExists(CSTGTaskEffect::kBombId) || EffectExists(CSTGTaskEffect::kBorderId);
}

bool IsTimeStopped() { return EffectExists(CSTGTaskEffect::kTimeStopId); }

bool TaskExists(int32_t id) {
  CTaskManager* tasks = GetGameTaskManager();
  return tasks != nullptr && tasks->GetTask(id) != nullptr;
}

// The result comes from the work counter alone. As these are counters, each lowering needs its own
// raise: two calls with 0 and one with 1 leave the task one step down.
bool EnableTask(int32_t id, int32_t on) {
  CTaskManager* tasks = GetGameTaskManager();
  if (tasks == nullptr) return false;
  const bool found = tasks->SetWorkEnable(id, on) == 1;
  tasks->SetRenderEnable(id, on);
  return found;
}

}  // namespace stg::background
