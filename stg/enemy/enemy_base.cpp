/*
 * Keeps an enemy's life, damage rates and timer within their ranges and routes damage to it and,
 * for a block-made enemy, on to its family's master. Rates are multiplied in at the moment of a
 * hit, so changing one affects later hits only. The master is resolved through the enemy manager
 * on each use, so no pointer to it is held between calls.
 */
#include "stg/enemy/enemy_base.h"

#include <algorithm>
#include <cstdint>

#include "framework/math/int_truncate.h"

#include "stg/enemy/enemy_manager.h"

CSTGEnemyBase::CSTGEnemyBase() {
  alpha = 255.0f;
  hitsPlayer = 1;
  hitsObjects = 1;
  autoDelete = 1;
  kind = kKindEnemy;
}

namespace {

constexpr int64_t kFramesPerSecond = 60;

// A percentage as a rate: / 100, at least 0; NaN gives 0.
double RateOf(double percent) {
  const double rate = percent / 100.0;
  return rate > 0.0 ? rate : 0.0;
}

}  // namespace

void CSTGEnemyBase::SetLife(double n) {
  life = std::clamp(TruncateToInt32(n), 0, kMaxLife);
  maxLife = life;
}

void CSTGEnemyBase::AddLife(double d) {
  const double sum = life + d;
  // A NaN sum would come through both min and max unchanged, since its comparisons are false, and
  // would end up stored as the life.
  if (sum != sum) return;
  life = std::max(std::min(sum, maxLife), 0.0);
}

void CSTGEnemyBase::SetDamageRate(double shotPercent, double spellPercent) {
  shotDamageRate = RateOf(shotPercent);
  spellDamageRate = RateOf(spellPercent);
}

void CSTGEnemyBase::SetDamageRateEx(double shotPercent, double spellPercent, double masterShotPercent,
                                    double masterSpellPercent) {
  SetDamageRate(shotPercent, spellPercent);
  masterShotRate = RateOf(masterShotPercent);
  masterSpellRate = RateOf(masterSpellPercent);
}

void CSTGEnemyBase::SetTimerSeconds(double seconds) {
  // The product is formed in 64 bits so that it can't overflow before the clamp: 40,000,000
  // seconds give 2,400,000,000 frames, held at 2,147,483,647.
  const int64_t frames = static_cast<int64_t>(TruncateToInt32(seconds)) * kFramesPerSecond;
  timer = static_cast<int32_t>(std::clamp<int64_t>(frames, INT32_MIN, INT32_MAX));
  initialTimer = timer;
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
  // An enemy that is its own master would otherwise take the same hit twice.
  return master != this ? master : nullptr;
}

// The master takes its share with its own rate and passes nothing further: a share travels one
// level only, whatever the master's family is.
void CSTGEnemyBase::DamageByShot(double damage) {
  LoseLife(damage * shotDamageRate);
  if (CSTGEnemyBase* master = DamageReceiver()) {
    // The enemy's own shot rate plays no part here: damage 10 with a master shot rate of 0.5 and
    // the master's shot rate of 0.8 costs the master 4.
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
    // The outputs already hold a and b, so a caller that ignores the false result works with the
    // position as given.
    if (master == nullptr) return false;
    *outX = a + master->x;
    *outY = b + master->y;
  }
  return true;
}
