#pragma once
// The boss's status at the top of the play field: its remaining spell-card time in seconds and its
// life bar, which for a plural script shows the life left in the current group of bosses, with a tick
// per step and a small bar for each group still to come.
#include <cstdint>

class CSTGEnemyBase;
class ScriptPathList;

// The seconds shown for a timer in frames: 0..99 (99 without a timer, 0 once it has run out).
int32_t BossTimerSeconds(int32_t timer);

// The share of the life bar that is lit (0 and up; 1 the whole bar) for the boss's life, the bar's
// growth fill and the plural path list: one record, the boss's own life over its maximum; several,
// the life of the current group's later steps plus the boss's over the group's whole weight. A
// maximum or a group weight of 0 or less lights nothing.
double BossLifeBarShare(const CSTGEnemyBase& boss, float fill, const ScriptPathList& list);

// Draws the time and the life bar from "img\System.png" (linear filter, alpha blending) in the stage
// scene's play field; nothing without a stage scene. Draws no random number.
void DrawBossStatus(const CSTGEnemyBase& boss, float fill);
// Its two parts: the seconds (DrawNumber in the current blend mode) and the life bar (linear filter,
// alpha blending).
void DrawBossTimer(const CSTGEnemyBase& boss);
void DrawBossLifeBar(const CSTGEnemyBase& boss, float fill);
