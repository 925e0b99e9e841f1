/*
 * Puts a fade into the screen effect's task slot when a play starts. Both entry points build the
 * effect and pass it to one helper that hands it to the task manager; the retry first empties the
 * slot.
 */
#include "stg/stage/start_fade_in.h"

#include <memory>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/screen_effect.h"
#include "framework/task/task_manager.h"
#include "stg/stage/system_services.h"

namespace stg {

namespace {

constexpr int32_t kFadeInFrames = 60;

// Ownership passes to the task manager at release; without a manager the unique_ptr still frees
// the effect.
void AddFadeIn(std::unique_ptr<CScreenEffect_FadeOut> fade) {
  if (CTaskManager* tasks = GetGameTaskManager()) tasks->AddTask(fade.release(), kScreenEffectTaskId, 0, 7);
}

}  // namespace

void AddFadeInFromMenus() {
  CTaskManager* tasks = GetGameTaskManager();
  CDirectGraphics* graphics = GetDirectGraphics();
  if (tasks == nullptr || graphics == nullptr) return;
  AddFadeIn(std::make_unique<CScreenEffect_FadeOut>(graphics, tasks, CTextureHandle(),
                                                    kFadeInFrames));
}

// Deletes before it adds, because the new fade takes the same task id as the effect being removed.
void AddFadeInOfRetry() {
  CTaskManager* taskList = GetGameTaskManager();
  CDirectGraphics* graphics = GetDirectGraphics();
  if (taskList == nullptr || graphics == nullptr) return;
  CTaskManager& tasks = *taskList;
  // A motion blur's own deletion takes its companion; a fade has none.
  tasks.DeleteTask(kScreenEffectTaskId);
  tasks.DeleteTask(kMotionBlurCompanionTaskId);
  AddFadeIn(CScreenEffect_FadeOut::WithoutPicture(graphics, &tasks, kFadeInFrames));
}

}  // namespace stg
