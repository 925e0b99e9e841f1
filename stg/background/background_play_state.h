#pragma once
// What the backgrounds read of the running play each frame: whether a bomb, a player spell card or
// the border runs (they dim), whether time is stopped (they freeze), whether a spell-card
// background exists.
#include <cstdint>

namespace stg::background {

// Effect 65538 (a bomb or player spell card) or 65539 (the border) exists.
bool IsDimmingEffectRunning();
// Effect 65542 (the time stop) exists.
bool IsTimeStopped();
// A task of the id exists.
bool TaskExists(int32_t id);
// Raises (on 1) or lowers (on 0) the work and render counters of the task by one; false when no
// task has the id.
bool EnableTask(int32_t id, int32_t on);

}  // namespace stg::background
