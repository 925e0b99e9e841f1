#pragma once
// The CutIn row of the player and spell tables: the player's cut-in with the title (code-page bytes)
// and the picture's path under the fixed id 0x10000 (a running cut-in is not ended first), then the
// cut-in flash at the player under a running id. Nothing without the effect manager; without a
// player, only the cut-in.
#include <string>

class CSTGPlayerBase;

namespace stg {

void StartPlayerCutIn(const std::string& title, const std::string& imagePath, const CSTGPlayerBase* player);

}  // namespace stg
