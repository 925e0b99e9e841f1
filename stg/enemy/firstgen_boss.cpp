/*
 * Builds the first boss from the scene's current script path. The block range 0, 0 tells the enemy
 * to look for its main block itself while loading.
 */
#include "stg/enemy/firstgen_boss.h"

#include <memory>
#include <optional>
#include <string>

#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/firstgen_enemy.h"
#include "stg/play_field.h"
#include "stg/stage/stg_system.h"

namespace stg {

void CreateFirstGenerationBoss() {
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  if (enemies == nullptr) return;
  CSTGSystem* scene = GetSTGSystem();
  const std::string path = scene != nullptr ? scene->GetScriptPathList().GetCurrentPath() : std::string();
  const PlayField field = GetPlayField();
  // The field's middle: left 32 and width 384 give 224.
  const auto x = static_cast<float>(field.left + field.width / 2);
  enemies->AddBoss(std::make_unique<CSTGEnemyScript>(path, std::nullopt, 0, 0, x, 90.0f, 0.0f, 0.0f, 0.0));
}

}  // namespace stg
