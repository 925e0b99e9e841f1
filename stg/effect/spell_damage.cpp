/*
 * Forwards damage circles and lines to the hit registry, filling in the player's side and the
 * enemy-bullet flag so that callers give just the shape, the damage and the owning effect's id.
 */
#include "stg/effect/spell_damage.h"

#include "stg/hit/task_hit.h"

namespace stg {
namespace {

constexpr int32_t kSpellSide = 2;
constexpr int32_t kHitsEnemyBullets = 1;

}  // namespace

void AddSpellDamageCircle(int32_t ownerEffectId, float x, float y, float r, double damage) {
  if (CSTGTaskHit* hit = GetSTGTaskHit())
    hit->AddDamageCircle(x, y, r, kSpellSide, damage, kHitsEnemyBullets, ownerEffectId);
}

void AddSpellDamageLine(int32_t ownerEffectId, float x1, float y1, float x2, float y2, float halfWidth,
                        double damage) {
  if (CSTGTaskHit* hit = GetSTGTaskHit())
    hit->AddDamageLine(x1, y1, x2, y2, halfWidth, kSpellSide, damage, kHitsEnemyBullets, ownerEffectId);
}

}  // namespace stg
