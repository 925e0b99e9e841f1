#pragma once
// The collision registry (task 1010) as the objects that register shapes see it. Every record lives
// one frame: whatever collides registers again in each frame's work pass. CSTGTaskHit derives from
// this; it is the one of its kind from construction to destruction, and the getter answers null while
// none exists (shots then register nothing).
#include <cstddef>
#include <cstdint>

#include "framework/task/task_work_space.h"

class CSTGShotBase;
class LaserTrail;

namespace stg {

// Who registered a damage shape: it is resolved only as that kind when the shape hits an enemy.
enum class DamageOwnerKind : int32_t { kEffect = 0, kShot = 1 };

class HitRegistryTask : public CTaskWorkSpace {
 public:
  HitRegistryTask();
  ~HitRegistryTask() override;

  // A bullet circle (damage 1.0); a penetrating one damages each enemy once per record.
  virtual void AddShotCircle(float x, float y, float r, int32_t side, int32_t penetrating,
                             CSTGShotBase* bullet) = 0;
  // A player-side bullet circle with its damage.
  virtual void AddShotCircleWithDamage(float x, float y, float r, double damage, int32_t penetrating,
                                       CSTGShotBase* bullet) = 0;
  // A bullet segment (lasers); the registry halves the width it is given.
  virtual void AddShotLine(float x1, float y1, float x2, float y2, float width, int32_t side, double damage,
                           int32_t penetrating, CSTGShotBase* bullet) = 0;
  // `count` bullet segments along a trail from its point `newest` toward the older ones: segment j from
  // point newest - j to point newest - j - 1, each as AddShotLine registers it, in that order.
  virtual void AddShotLineChain(const LaserTrail& trail, size_t newest, size_t count, float width, int32_t side,
                                double damage, int32_t penetrating, CSTGShotBase* bullet);
  // A damage circle (bombs, spell objects, spell-side bullets); with hitsEnemyBullets 1 it also wears
  // down enemy bullets. The owner is an effect id or, for a bullet's own circle, its shot id.
  virtual void AddDamageCircle(float x, float y, float r, int32_t side, double damage, int32_t hitsEnemyBullets,
                               int32_t owner, DamageOwnerKind ownerKind = DamageOwnerKind::kEffect) = 0;
  // A damage segment with its half width as given.
  virtual void AddDamageLine(float x1, float y1, float x2, float y2, float halfWidth, int32_t side, double damage,
                             int32_t hitsEnemyBullets, int32_t owner,
                             DamageOwnerKind ownerKind = DamageOwnerKind::kEffect) = 0;
  // True when some player body registered this frame lies within r + its radius + the graze radius
  // + 36 of (x, y).
  virtual bool IsNearPlayerBody(int32_t x, int32_t y, int32_t r) const = 0;
};
HitRegistryTask* GetHitRegistryTask();

}  // namespace stg
