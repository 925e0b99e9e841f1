/*
 * Owns a list of tasks and calls them layer by layer. Added tasks go to the end, so list order
 * decides the order within a layer. Lookups scan the list and skip emptied entries, which WorkAll
 * unlinks once its layers are done.
 */
#include "framework/task/task_manager.h"

#include <atomic>

uint64_t CTaskManager::NextVersion() {
  static std::atomic<uint64_t> counter{0};
  // Numbers start at 1, so 0 is never a manager's version. Relaxed order is enough because only
  // uniqueness matters.
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

CTaskManager::~CTaskManager() {
  // Done while tasks_ still exists, so a task's destructor can still look up other tasks.
  DeleteAllTasks();
  tasks_.clear();
}

int32_t CTaskManager::AddTask(CTaskWorkSpace* task, int32_t id, int32_t workLayer, int32_t renderLayer) {
  task->taskId_ = id;
  task->workLayer_ = workLayer;
  task->renderLayer_ = renderLayer;
  task->workCounter_ = 1;
  task->renderCounter_ = 1;
  // An emptied entry does not count, so an id can be reused right after DeleteTask. On 0 the
  // caller's pointer is dangling.
  if (GetTask(id) != nullptr) {
    delete task;
    return 0;
  }
  tasks_.push_back(task);
  version_ = NextVersion();
  return 1;
}

void CTaskManager::DeleteTask(int32_t id) {
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    CTaskWorkSpace* task = *it;
    if (task != nullptr && task->taskId_ == id) {
      *it = nullptr;
      // Changed before the delete, so code run by the task's destructor already sees cached
      // lookups as stale.
      version_ = NextVersion();
      delete task;
    }
  }
}

void CTaskManager::DeleteAllTasks() {
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    CTaskWorkSpace* task = *it;
    if (task != nullptr) {
      *it = nullptr;
      version_ = NextVersion();
      delete task;
    }
  }
}

CTaskWorkSpace* CTaskManager::GetTask(int32_t id) const {
  for (CTaskWorkSpace* task : tasks_) {
    if (task != nullptr && task->taskId_ == id) return task;
  }
  return nullptr;
}

int32_t CTaskManager::SetWorkEnable(int32_t id, int32_t on) {
  CTaskWorkSpace* task = GetTask(id);
  if (task == nullptr) return -1;
  // From the starting count of 1, two disables give -1, and it takes two enables before the task
  // works again.
  task->workCounter_ += on != 0 ? 1 : -1;
  // The manager's own hooks, not the task's: the game manager uses them to follow suspension.
  if (task->workCounter_ == 1) {
    OnResume();
  } else if (task->workCounter_ == 0) {
    OnSuspend();
  }
  return 1;
}

int32_t CTaskManager::SetRenderEnable(int32_t id, int32_t on) {
  CTaskWorkSpace* task = GetTask(id);
  if (task == nullptr) return -1;
  task->renderCounter_ += on != 0 ? 1 : -1;
  return 1;
}

int32_t CTaskManager::SetTaskParam(int32_t id, int32_t value) {
  CTaskWorkSpace* task = GetTask(id);
  if (task == nullptr) return -1;
  task->taskParam_ = value;
  return 1;
}

void CTaskManager::WorkLayer(int32_t layer) {
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    CTaskWorkSpace* task = *it;
    // Tested when the walk gets here, so a task disabled by an earlier one is skipped in the same
    // walk.
    if (task != nullptr && task->workCounter_ > 0 && task->workLayer_ == layer && IsLayerWalked(task)) {
      task->Work();
      // The task may have deleted itself in Work, so its pointer must not be used from here on.
      AfterTaskCall();
    }
  }
}

void CTaskManager::RenderLayer(int32_t layer) {
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    CTaskWorkSpace* task = *it;
    if (task != nullptr && task->renderCounter_ > 0 && task->renderLayer_ == layer && IsLayerWalked(task)) {
      task->Render();
      AfterTaskCall();
    }
  }
}

void CTaskManager::RemoveEmptyEntries() { tasks_.remove(nullptr); }

void CTaskManager::WorkAll() {
  for (int32_t layer = 0; layer < kWorkLayers; ++layer) WorkLayer(layer);
  // Unlinking has to wait until no walk of this list is running, since it would invalidate the
  // walk's iterator.
  RemoveEmptyEntries();
}

void CTaskManager::Render() {
  for (int32_t layer = 0; layer < kRenderLayers; ++layer) RenderLayer(layer);
}

void CTaskManager::PostFrame() {
  // An enabled task gets PostFrame once per walk, up to eight times a frame, whatever its layer.
  for (int32_t walk = 0; walk < kPostFrameWalks; ++walk) {
    for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
      CTaskWorkSpace* task = *it;
      if (task != nullptr && task->workCounter_ > 0) {
        task->PostFrame();
        AfterTaskCall();
      }
    }
  }
}
