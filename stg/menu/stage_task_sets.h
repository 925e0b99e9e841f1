#pragma once
// The stage tasks the menus hold, in the orders they hold, release and delete them, and the calls
// that do it. Ids with no task are passed over; counters nest.
#include <cstdint>
#include <span>

#include "framework/task/task_ids.h"

namespace stg::menu {

// The pause: work of every stage task; drawing of the same less the collision manager and the scene,
// whose score board and frame stay on screen.
inline constexpr int32_t kPauseWork[] = {kStageBackgroundTaskId, kSpellCardBackgroundTaskId, kStageTopLayerTaskId,
                                         kStageBottomLayerTaskId, kPlayerTaskId, kEnemyManagerTaskId,
                                         kShotManagerTaskId, kItemManagerTaskId, kEffectManagerTaskId,
                                         kStageScriptTaskId, kEventScriptTaskId, kHitManagerTaskId, kStageSceneTaskId,
                                         kScreenEffectTaskId};
inline constexpr int32_t kPauseRender[] = {kStageBackgroundTaskId, kSpellCardBackgroundTaskId, kStageTopLayerTaskId,
                                           kStageBottomLayerTaskId, kPlayerTaskId, kEnemyManagerTaskId,
                                           kShotManagerTaskId, kItemManagerTaskId, kEffectManagerTaskId,
                                           kStageScriptTaskId, kEventScriptTaskId, kScreenEffectTaskId};

// The continue menu: work held at its start and given back on a continue in this order.
inline constexpr int32_t kContinueWork[] = {kStageSceneTaskId, kStageBackgroundTaskId, kSpellCardBackgroundTaskId,
                                            kStageTopLayerTaskId, kStageBottomLayerTaskId, kPlayerTaskId,
                                            kEnemyManagerTaskId, kShotManagerTaskId, kItemManagerTaskId,
                                            kEffectManagerTaskId, kStageScriptTaskId, kEventScriptTaskId,
                                            kHitManagerTaskId, kScreenEffectTaskId};
// Drawing held once its capture shows, and given back on a continue.
inline constexpr int32_t kContinueRenderHold[] = {kStageBackgroundTaskId, kSpellCardBackgroundTaskId,
                                                  kStageTopLayerTaskId, kStageBottomLayerTaskId, kPlayerTaskId,
                                                  kEnemyManagerTaskId, kShotManagerTaskId, kEffectManagerTaskId,
                                                  kItemManagerTaskId, kStageScriptTaskId, kEventScriptTaskId,
                                                  kStageSceneTaskId};
inline constexpr int32_t kContinueRenderRelease[] = {kStageBackgroundTaskId, kSpellCardBackgroundTaskId,
                                                     kStageTopLayerTaskId, kStageBottomLayerTaskId, kPlayerTaskId,
                                                     kEnemyManagerTaskId, kShotManagerTaskId, kItemManagerTaskId,
                                                     kEffectManagerTaskId, kStageScriptTaskId, kEventScriptTaskId,
                                                     kStageSceneTaskId, kScreenEffectTaskId};
// The game ended from the continue menu.
inline constexpr int32_t kContinueEndDeletions[] = {kPlayerTaskId, kStageBackgroundTaskId, kSpellCardBackgroundTaskId,
                                                    kShotManagerTaskId, kEnemyManagerTaskId, kStageScriptTaskId,
                                                    kHitManagerTaskId, kEffectManagerTaskId};
// The last stage cleared.
inline constexpr int32_t kStageClearDeletions[] = {kStageBackgroundTaskId, kPlayerTaskId, kEnemyManagerTaskId,
                                                   kShotManagerTaskId, kItemManagerTaskId, kEventScriptTaskId,
                                                   kStageScriptTaskId, kHitManagerTaskId, kEffectManagerTaskId};

// Raises (on 1) or lowers (on 0) each task's work or render counter by one, in order.
void SetWorkEnable(std::span<const int32_t> ids, int32_t on);
void SetRenderEnable(std::span<const int32_t> ids, int32_t on);
void DeleteTasks(std::span<const int32_t> ids);

}  // namespace stg::menu
