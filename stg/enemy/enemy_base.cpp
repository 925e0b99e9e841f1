#include "stg/enemy/enemy_base.h"

#include "stg/enemy/enemy_manager.h"

CSTGEnemyBase::CSTGEnemyBase() {
  alpha = 255.0f;
  hitsPlayer = 1;
  hitsObjects = 1;
  autoDelete = 1;
  kind = kKindEnemy;
}

void CSTGEnemyBase::LoseLife(double amount) {
  if (invincibility > 0 || amount != amount) return;
  life -= amount;
  if (life < 0.0) life = 0.0;
}

CSTGEnemyBase* CSTGEnemyBase::GetMaster() const {
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  return manager != nullptr ? manager->Resolve(master_) : nullptr;
}

CSTGEnemyBase* CSTGEnemyBase::DamageReceiver() const {
  if (madeFromBlock == 0) return nullptr;
  CSTGEnemyBase* master = GetMaster();
  return master != this ? master : nullptr;
}

// The master takes its share with its own rate and passes nothing further: a share travels one
// level only, whatever the master's family is.
void CSTGEnemyBase::DamageByShot(double damage) {
  LoseLife(damage * shotDamageRate);
  if (CSTGEnemyBase* master = DamageReceiver()) {
    master->LoseLife(damage * masterShotRate * master->shotDamageRate);
    ++master->hitCount;
  }
  ++hitCount;
}

void CSTGEnemyBase::DamageBySpell(double damage) {
  LoseLife(damage * spellDamageRate);
  if (CSTGEnemyBase* master = DamageReceiver()) master->LoseLife(damage * masterSpellRate * master->spellDamageRate);
}

bool CSTGEnemyBase::ConvertCoordinate(float a, float b, float* outX, float* outY) const {
  *outX = a;
  *outY = b;
  if (coordinateType == kCoordinateRelative) {
    *outX = a + originX;
    *outY = b + originY;
  } else if (coordinateType == kCoordinateParent) {
    const CSTGEnemyBase* master = GetMaster();
    if (master == nullptr) return false;
    *outX = a + master->x;
    *outY = b + master->y;
  }
  return true;
}
