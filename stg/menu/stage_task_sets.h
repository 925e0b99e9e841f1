#pragma once
// The stage tasks the menus hold, in the orders they hold, release and delete them, and the calls
// that do it. Ids with no task are passed over; counters nest.
#include <cstdint>
#include <span>

namespace stg::menu {

constexpr int32_t kScreenEffectId = 0x10000;

// The pause: work of every stage task; drawing of the same less the collision manager and the scene,
// whose score board and frame stay on screen.
inline constexpr int32_t kPauseWork[] = {1002, 1003, 1004, 1005, 1006, 1007, 1008,
                                         1013, 1011, 1009, 1012, 1010, 1001, kScreenEffectId};
inline constexpr int32_t kPauseRender[] = {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1013, 1011, 1009, 1012, kScreenEffectId};

// The continue menu: work held at its start and given back on a continue in this order.
inline constexpr int32_t kContinueWork[] = {1001, 1002, 1003, 1004, 1005, 1006, 1007,
                                            1008, 1013, 1011, 1009, 1012, 1010, kScreenEffectId};
// Drawing held once its capture shows, and given back on a continue.
inline constexpr int32_t kContinueRenderHold[] = {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1011, 1013, 1009, 1012, 1001};
inline constexpr int32_t kContinueRenderRelease[] = {1002, 1003, 1004, 1005, 1006, 1007, 1008,
                                                     1013, 1011, 1009, 1012, 1001, kScreenEffectId};
// The game ended from the continue menu.
inline constexpr int32_t kContinueEndDeletions[] = {1006, 1002, 1003, 1008, 1007, 1009, 1010, 1011};
// The last stage cleared.
inline constexpr int32_t kStageClearDeletions[] = {1002, 1006, 1007, 1008, 1013, 1012, 1009, 1010, 1011};

// Raises (on 1) or lowers (on 0) each task's work or render counter by one, in order.
void SetWorkEnable(std::span<const int32_t> ids, int32_t on);
void SetRenderEnable(std::span<const int32_t> ids, int32_t on);
void DeleteTasks(std::span<const int32_t> ids);

}  // namespace stg::menu
