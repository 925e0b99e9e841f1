#include "front/game_task_manager.h"

#include <array>

#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/task/task_ids.h"
#include "front/game_system_services.h"
#include "platform/heap_pages.h"
#include "platform/message_box.h"
#include "stg/stage/scene_managers.h"
#include "stg/stage/task_creators.h"

namespace {

CTTaskManager* g_gameTaskManager = nullptr;

// A factory row: the id, its layers and its creator in the table.
struct FactoryRow {
  int32_t id;
  int32_t workLayer;
  int32_t renderLayer;
  stg::TaskCreator stg::TaskCreators::*creator;
};

constexpr std::array<FactoryRow, 12> kFactory{{
    {kSystemTaskId, 3, 7, &stg::TaskCreators::system},
    {kReplaySaveTaskId, 3, 3, &stg::TaskCreators::replaySave},
    {kReplaySlotSelectTaskId, 3, 5, &stg::TaskCreators::replaySaveSelect},
    {kTitleTaskId, 3, 3, &stg::TaskCreators::title},
    {kStageSceneTaskId, 0, 7, &stg::TaskCreators::stageScene},
    {kEnemyManagerTaskId, 2, 2, &stg::TaskCreators::enemyManager},
    {kShotManagerTaskId, 3, 4, &stg::TaskCreators::shotManager},
    {kHitManagerTaskId, 5, 5, &stg::TaskCreators::hitManager},
    {kEffectManagerTaskId, 3, 3, &stg::TaskCreators::effectManager},
    {kItemManagerTaskId, 4, 3, &stg::TaskCreators::itemManager},
    {kContinueTaskId, 3, 5, &stg::TaskCreators::continueMenu},
    {kStageClearTaskId, 3, 6, &stg::TaskCreators::stageClear},
}};

// The stage's tasks, deleted by id in this order before the rest of a scene.
constexpr std::array<int32_t, 9> kStageTaskOrder{kPlayerTaskId, kStageScriptTaskId, kStageBackgroundTaskId,
                                                 kSpellCardBackgroundTaskId, kEnemyManagerTaskId, kEffectManagerTaskId,
                                                 kHitManagerTaskId, kItemManagerTaskId, kShotManagerTaskId};

}  // namespace

CTTaskManager* GetGameTaskManager() { return g_gameTaskManager; }

// Marks the time a pass runs, in which a return to a menu waits for the current call to end.
class CTTaskManager::PassScope {
 public:
  explicit PassScope(CTTaskManager& manager) : manager_(manager) { ++manager_.passDepth_; }
  ~PassScope() { --manager_.passDepth_; }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

 private:
  CTTaskManager& manager_;
};

CTTaskManager::CTTaskManager() {
  g_gameTaskManager = this;
  InstallGameSystemServices();
}

CTTaskManager::~CTTaskManager() {
  // Nothing of the ending program asks for a scene change any more.
  clearing_ = true;
  pendingReturn_.reset();
  stg::EmptyPlayManagers();
  DeleteAllTasks();
  RemoveGameSystemServices();
  if (g_gameTaskManager == this) g_gameTaskManager = nullptr;
}

bool CTTaskManager::IsLayerWalked(const CTaskWorkSpace* task) const {
  // Re-read on every task: a task may have deleted (or made) the effect manager.
  return task != stg::GetEffectManagerTask();
}

void CTTaskManager::WorkAll() {
  PassScope pass(*this);
  for (int32_t layer = 0; layer < kWorkLayers; ++layer) {
    WorkLayer(layer);
    stg::EffectManagerTask* effects = stg::GetEffectManagerTask();
    if (effects != nullptr && effects->GetWorkCounter() > 0) {
      effects->WorkLayer(layer);
      AfterTaskCall();
    }
  }
  RemoveEmptyEntries();
}

void CTTaskManager::Render() {
  PassScope pass(*this);
  for (int32_t layer = 0; layer < kGameRenderLayers; ++layer) {
    RenderLayer(layer);
    // The last layer's effects (full-screen effects) draw on the whole screen.
    if (layer == kGameRenderLayers - 1) {
      if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetViewport(0, 0, 640, 480);
    }
    stg::EffectManagerTask* effects = stg::GetEffectManagerTask();
    if (effects != nullptr && effects->GetRenderCounter() > 0) {
      effects->RenderLayer(layer);
      AfterTaskCall();
    }
  }
}

void CTTaskManager::PostFrame() {
  PassScope pass(*this);
  CTaskManager::PostFrame();
}

void CTTaskManager::AfterTaskCall() { PerformPendingReturn(); }

void CTTaskManager::PerformPendingReturn() {
  if (!pendingReturn_ || clearing_) return;
  const int32_t mode = *pendingReturn_;
  // Pending until the scene is gone, so the walks of the ending scene stay stopped meanwhile.
  PerformReturn(mode);
  pendingReturn_.reset();
}

void CTTaskManager::ClearTasks(int32_t mode) {
  const bool wasClearing = clearing_;
  clearing_ = true;
  stg::EmptyPlayManagers();
  for (int32_t id : kStageTaskOrder) DeleteTask(id);
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    CTaskWorkSpace* task = *it;
    if (task == nullptr) continue;
    const int32_t id = task->GetTaskId();
    if (id == kSystemTaskId) continue;
    if (mode == 1 && (id == kScriptListTaskId || id == kScriptPanelTaskId)) continue;
    *it = nullptr;
    delete task;
  }
  clearing_ = wasClearing;
  // A scene change is slow anyway, and what the cleared scene freed is free for good.
  if (!wasClearing) platform::ReleaseFreeHeapPages();
}

int32_t CTTaskManager::AddTaskById(int32_t id) {
  for (const FactoryRow& row : kFactory) {
    if (row.id != id) continue;
    const stg::TaskCreator& create = stg::GetTaskCreators().*row.creator;
    if (!create) return 0;
    CTaskWorkSpace* task = create();
    if (task == nullptr) return 0;
    return AddTask(task, id, row.workLayer, row.renderLayer);
  }
  // The script list and the player are made by their own scenes, never by id.
  const std::string text = (id == kScriptListTaskId || id == kPlayerTaskId) ? std::string() : Format("不明装备%d", id);
  platform::ShowMessageBox("ERROR(STGTaskManager)", text, platform::MB_OK);
  return 0;
}

void CTTaskManager::ReturnToMenu(int32_t mode) {
  if (clearing_ || pendingReturn_) return;
  if (passDepth_ > 0) {
    pendingReturn_ = mode;
    return;
  }
  pendingReturn_ = mode;
  PerformReturn(mode);
  pendingReturn_.reset();
}

void CTTaskManager::PerformReturn(int32_t mode) {
  ClearTasks(mode);
  if (mode == 0) {
    AddTaskById(kTitleTaskId);
  } else if (mode == 1) {
    SetRenderEnable(kScriptListTaskId, 1);
    SetWorkEnable(kScriptListTaskId, 1);
    SetRenderEnable(kScriptPanelTaskId, 1);
    // The list reloads what it released when it was left.
    if (CTaskWorkSpace* list = GetTask(kScriptListTaskId)) list->OnResume();
  }
}
