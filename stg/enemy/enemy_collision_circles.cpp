/*
 * Registers circles with the collision manager on the enemy side; a body circle carries the
 * enemy's id and stable reference, a shot circle id 0 and a null reference.
 */
#include "stg/enemy/enemy_collision_circles.h"

#include "stg/enemy/enemy_manager.h"
#include "stg/hit/task_hit.h"

namespace stg {

namespace {

constexpr int32_t kEnemySide = 1;

}  // namespace

void AddEnemyBodyCircle(CSTGEnemyBase& enemy, float x, float y, float radius) {
  CSTGTaskHit* hits = GetSTGTaskHit();
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  // The enemy manager is needed because RefOf makes the reference.
  if (hits != nullptr && enemies != nullptr)
    hits->AddBodyCircle(x, y, radius, kEnemySide, enemy.GetId(), enemies->RefOf(&enemy));
}

void AddEnemyShotCircle(float x, float y, float radius) {
  if (CSTGTaskHit* hits = GetSTGTaskHit()) hits->AddShotCircle(x, y, radius, kEnemySide, 0, nullptr);
}

}  // namespace stg
