/*
 * Answers a value name by reading the live boss, player, scene or play field at the moment of the
 * call, so nothing is cached between calls. The name's prefix picks the group first, and the
 * objects of a group are looked up only for names with its prefix.
 */
#include "stg/shot/firstgen_common_values.h"

#include "stg/enemy/enemy_manager.h"
#include "stg/play_field.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/stage/stg_system.h"

namespace stg {

// On false, v is left as the caller had it, so a caller can go on to try other names.
bool FirstGenCommonValue(std::string_view name, double& v) {
  if (name.starts_with("GetEnemy")) {
    const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
    const CSTGEnemyBase* boss = enemies != nullptr ? enemies->GetBoss() : nullptr;
    if (name == "GetEnemyX") return v = boss != nullptr ? boss->x : 0.0, true;
    if (name == "GetEnemyY") return v = boss != nullptr ? boss->y : 0.0, true;
    if (name == "GetEnemyLife") return v = boss != nullptr ? boss->life : 0.0, true;
    // A name with this prefix that matched nothing above ends here and never reaches the play
    // field names.
    return false;
  }
  if (name.starts_with("GetPlayer")) {
    const CSTGPlayerBase* player = FindPlayer();
    if (name == "GetPlayerX") return v = player != nullptr ? player->x : 0.0, true;
    if (name == "GetPlayerY") return v = player != nullptr ? player->y : 300.0, true;
    if (name == "GetPlayerType") {
      const CSTGSystem* scene = GetSTGSystem();
      v = scene != nullptr ? scene->GetPlayerSelectInfo().builtInType : 0;
      return true;
    }
    return false;
  }
  const PlayField f = GetPlayField();
  // Left edge plus half the width: left 32 and width 384 give (64 + 384) / 2 = 224.
  if (name == "GetCenterX") return v = (2 * f.left + f.width) / 2, true;
  if (name == "GetClipMinX") return v = f.left, true;
  if (name == "GetClipMaxX") return v = f.left + f.width, true;
  if (name == "GetClipMinY") return v = f.top, true;
  if (name == "GetClipMaxY") return v = f.top + f.height, true;
  return false;
}

}  // namespace stg
