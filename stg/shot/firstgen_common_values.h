#pragma once
// The value builtins first-generation shot and enemy scripts share: the boss (GetEnemyX, GetEnemyY,
// GetEnemyLife; 0 without it), the player (GetPlayerX 0 and GetPlayerY 300 without one,
// GetPlayerType), and the play field (GetCenterX, GetClipMinX, GetClipMaxX, GetClipMinY,
// GetClipMaxY).
#include <string_view>

namespace stg {
// True with the value when the name is one of them.
bool FirstGenCommonValue(std::string_view name, double& value);
}  // namespace stg
