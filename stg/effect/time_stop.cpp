/*
 * Suspends chosen tasks for a set number of frames. The constructor stops them and notes which
 * ones it reached, Work counts the frames, and the destructor resumes the noted tasks, so every
 * way of ending the effect restores them.
 */
#include "stg/effect/time_stop.h"

#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/stage/system_services.h"

namespace {

CTaskManager* Tasks() {
  return stg::GetGameTaskManager();
}

}  // namespace

CTimeStop::CTimeStop(int32_t duration, int32_t stopPlayer, int32_t stopShots, int32_t stopBackground)
    : duration(duration), stopPlayer(stopPlayer), stopShots(stopShots), stopBackground(stopBackground) {
  finishFlag = 1;
  SetWorkLayer(kWorkLayer);
  CTaskManager* tasks = Tasks();
  if (tasks == nullptr) return;
  const int32_t stops[][2] = {
      {stopPlayer, kPlayerTaskId}, {stopShots, kShotManagerTaskId}, {stopBackground, kStageBackgroundTaskId}};
  for (const auto& [flag, id] : stops)
    if (flag == 1 && tasks->SetWorkEnable(id, 0) == 1) suspended_.push_back(id);
}

CTimeStop::~CTimeStop() {
  if (CTaskManager* tasks = Tasks())
    for (int32_t id : suspended_) tasks->SetWorkEnable(id, 1);
}

void CTimeStop::Work() {
  if (stopPlayer == 1) {
    CSTGPlayerBase* player = stg::FindPlayer();
    // A suspended player does not run its own work, so its hit circles are registered from here;
    // otherwise shots would pass through it.
    if (player != nullptr && player->invincibility == 0) player->RegisterExtraHitCircles();
  }
  // At or past the end frame, so a duration below 0 ends at the first frame.
  if (frameCounter >= duration) {
    End();
    return;
  }
  // With a duration of 3 the counter goes 0, 1, 2, 3, and the fourth worked frame ends the effect.
  ++frameCounter;
}
