// The ordinary death of an enemy (an enemy that is not the boss).
#include <memory>

#include "stg/effect/effect_manager.h"
#include "stg/effect/explosions.h"
#include "stg/enemy/enemy_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kExplosionSound = 8;  // "seEnemyExplode01.wav"
constexpr float kRateGain = 0.02f;

}  // namespace

void CSTGEnemyBase::DieAsOrdinaryEnemy() {
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  if (manager != nullptr) {
    // A child only has its life set to 0 and is not removed here, so neither the slots nor
    // children_ change during this walk.
    for (const EnemyRef& ref : children_)
      if (CSTGEnemyBase* child = manager->Resolve(ref)) child->life = 0.0;
  }
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->AddEffect(std::make_unique<CSTGExplosion001>(x, y), 0);
  if (CSTGSystem* scene = GetSTGSystem()) {
    scene->AddScore(score);
    scene->AddRate(kRateGain);
  }
  if (stg::SystemServices* services = stg::GetSystemServices()) services->PlaySystemSE(kExplosionSound);
  // This must stay the last step: it destroys the object whose children_, x, y and score the steps
  // above still read.
  if (manager != nullptr) manager->DeleteEnemy(this);
}
