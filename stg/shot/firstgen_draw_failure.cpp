#include "stg/shot/firstgen_draw_failure.h"

#include "stg/stage/scene_managers.h"
#include "stg/stage/stg_system.h"

namespace stg {

void ClearPlayAfterDrawFailure() {
  // Each singleton is read again after the call before it: a destructor's script may end managers.
  if (CSTGSystem* scene = GetSTGSystem()) scene->recordingFlag = 0;
  if (EnemyManagerTask* enemies = GetEnemyManagerTask()) enemies->DeleteAllEnemy();
  if (ShotManagerTask* shots = GetShotManagerTask()) shots->DeleteAllShots();
}

}  // namespace stg
