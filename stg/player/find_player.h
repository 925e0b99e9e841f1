#pragma once
// The player (task 1006) of the running stage, or null when there is none.
class CSTGPlayerBase;

namespace stg {

CSTGPlayerBase* FindPlayer();

}  // namespace stg
