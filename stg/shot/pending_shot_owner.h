#pragma once
// What the enemy table's timed-program natives need of the enemy whose machine calls them: the list
// of programs it has built and not fired. CSTGEnemyScriptVosk holds the list as a member (its
// destructor empties it, so unfired programs never fire) and answers it here; the natives reach it
// from the machine's owner, an enemy, by a cross-cast.
#include "stg/shot/pending_shot_list.h"

namespace stg {

class PendingShotOwner {
 public:
  virtual PendingShotList& PendingShots() = 0;

 protected:
  ~PendingShotOwner() = default;
};

}  // namespace stg
