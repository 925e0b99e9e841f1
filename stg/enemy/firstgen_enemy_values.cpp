// The value functions of a first-generation enemy script.
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "stg/aim_angle.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/firstgen_enemy.h"
#include "stg/event/event_script.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/shot/firstgen_common_values.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

// A missing task manager counts as the task not running.
bool HasTask(int32_t id) {
  CTaskManager* tasks = stg::GetGameTaskManager();
  return tasks != nullptr && tasks->GetTask(id) != nullptr;
}
}  // namespace

double CSTGEnemyScript::CallFunction(CallRecord record) {
  // Math functions are tried first, and 0 is taken as no answer. A math call whose true result is
  // 0 therefore runs on through the names below and still comes back as 0 when none of them
  // matches.
  const double math = CallMathFunction(record);
  if (math != 0) return math;
  // A view into the record this call owns, so the record must stay unmoved while the names are
  // compared.
  const std::string_view n = record.name;
  if (n == "GetEnemyNum") {
    const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
    return enemies != nullptr ? enemies->GetEnemyNum() : 0;
  }
  if (n == "GetLife") return life;
  if (n == "GetX") return x;
  if (n == "GetY") return y;
  if (n == "GetSpeed") return speed;
  if (n == "GetAngle") return angle;
  if (n == "GetArgument") return argument_;
  if (n == "GetSpeedX") return velocityX;
  if (n == "GetSpeedY") return velocityY;
  if (n == "GetAngleToPlayer") {
    const CSTGPlayerBase* player = stg::FindPlayer();
    // The offset runs from enemy to player: an enemy at (100, 50) and a player at (100, 250) give
    // (0, 200).
    return player != nullptr ? stg::AimAngle(player->x - x, player->y - y) : 90.0f;
  }
  if (n == "GetMissCount") {
    const CSTGSystem* scene = GetSTGSystem();
    return scene != nullptr ? scene->missCount : 0;
  }
  if (n == "OnBomb") {
    const CSTGTaskEffect* effects = GetSTGTaskEffect();
    return effects != nullptr && effects->FindById(CSTGTaskEffect::kBombId) != nullptr ? 1.0 : 0.0;
  }
  if (n == "OnEvent") return HasTask(kEventScriptTaskId) ? 1.0 : 0.0;
  if (n == "GetEventStep") return CSTGEventScript::GetStep();
  double v = 0.0;
  // The bool tells a known name from an unknown one, so a common value of 0 is returned here.
  if (stg::FirstGenCommonValue(n, v)) return v;
  // GetEnemyBossLife gives 0 in this kind.
  return 0.0;
}
