#pragma once
// The fixed ids under which the game lists its tasks in the task manager: the front end's menus, the
// stage scene and the tasks of a stage, and the full-screen effects. Every lookup, deletion and
// enabling by id names its task here.
#include <cstdint>

// The front end.
inline constexpr int32_t kSystemTaskId = 0;
inline constexpr int32_t kReplayNameEntryTaskId = 1;
inline constexpr int32_t kReplaySaveTaskId = 2;
inline constexpr int32_t kReplaySlotSelectTaskId = 3;
inline constexpr int32_t kTitleTaskId = 4;
inline constexpr int32_t kPlayerSelectTaskId = 5;
inline constexpr int32_t kScriptListTaskId = 6;
inline constexpr int32_t kScriptPanelTaskId = 7;

// The stage scene and what a stage runs.
inline constexpr int32_t kStageSceneTaskId = 1001;
inline constexpr int32_t kStageBackgroundTaskId = 1002;
inline constexpr int32_t kSpellCardBackgroundTaskId = 1003;
inline constexpr int32_t kStageTopLayerTaskId = 1004;
inline constexpr int32_t kStageBottomLayerTaskId = 1005;
inline constexpr int32_t kPlayerTaskId = 1006;
inline constexpr int32_t kEnemyManagerTaskId = 1007;
inline constexpr int32_t kShotManagerTaskId = 1008;
inline constexpr int32_t kStageScriptTaskId = 1009;
inline constexpr int32_t kHitManagerTaskId = 1010;
inline constexpr int32_t kEffectManagerTaskId = 1011;
inline constexpr int32_t kEventScriptTaskId = 1012;
inline constexpr int32_t kItemManagerTaskId = 1013;
inline constexpr int32_t kPauseTaskId = 1014;
inline constexpr int32_t kContinueTaskId = 1015;
inline constexpr int32_t kStageClearTaskId = 1016;

// The full-screen screen effect (a fade-out or a motion blur) and the motion blur's second half.
inline constexpr int32_t kScreenEffectTaskId = 0x10000;
inline constexpr int32_t kMotionBlurCompanionTaskId = 0x10001;
