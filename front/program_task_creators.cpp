#include "front/program_task_creators.h"

#include "front/system_task.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/hit/task_hit.h"
#include "stg/item/item_manager.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"

stg::TaskCreators MakeProgramTaskCreators() {
  stg::TaskCreators creators;
  creators.system = [] { return new CSystem; };
  creators.stageScene = [] { return new CSTGSystem; };
  creators.enemyManager = [] { return new CSTGTaskEnemy; };
  creators.effectManager = [] { return new CSTGTaskEffect; };
  creators.shotManager = [] { return new CSTGTaskShot; };
  creators.hitManager = [] { return new CSTGTaskHit; };
  creators.itemManager = [] { return new CSTGItemManager; };
  return creators;
}
