/*
 * Clears away what a boss's fight leaves running, in a fixed order. Each manager is looked up when
 * needed and a missing one skips its own step, except that both task deletions and the slow-down
 * reset depend on the system services.
 */
#include "stg/enemy/boss_clean_up.h"

#include "framework/graphics/screen_effect.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace stg {

namespace {

constexpr int32_t kEnemySlowIndex = 1;

}  // namespace

void CleanUpAfterBoss(ScriptGeneration generation) {
  const bool second = generation == ScriptGeneration::kSecond;
  if (second) {
    if (CSTGTaskEnemy* manager = GetSTGTaskEnemy()) manager->DeleteAllEnemyExceptBoss();
  }
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) {
    effects->DeleteById(CSTGTaskEffect::kEnemyCaptionId);
    effects->DeleteById(CSTGTaskEffect::kEnemyCutInId);
  }
  if (SystemServices* services = GetSystemServices()) {
    // Without a task manager the deletions are skipped, but the slow-down below is still lifted.
    if (CTaskManager* tasks = GetGameTaskManager()) {
      tasks->DeleteTask(kScreenEffectTaskId);
      tasks->DeleteTask(kEventScriptTaskId);
    }
    if (services->HasSystemTask()) services->SetSlow(kEnemySlowIndex, 0);
  }
  if (second) {
    if (CSTGSystem* stage = GetSTGSystem()) stage->enemyMarkerFlag = 0;
  }
}

}  // namespace stg
