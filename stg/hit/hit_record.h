#pragma once
// One shape registered with the collision registry for one frame. Plain and small, so that a new
// record is reset by one copy and a frame's records take few cache lines; the enemies a record has
// damaged are listed by the registry beside it, each record's own list reached from its newestHit.
#include <cstdint>

#include "stg/enemy/enemy_ref.h"
#include "stg/hit/hit_registry_task.h"

class CSTGShotBase;

struct CSTGHitRecord {
  static constexpr int32_t kCircle = 1;
  static constexpr int32_t kSegment = 2;

  // 0 once the record's bullet has been used up earlier in the same pass.
  int32_t active = 1;
  // The enemy's id (bodies), the effect's or shot's id (damage shapes), 0 for the player's bodies.
  int32_t ownerId = 0;
  // For damage shapes: what the owner id names.
  stg::DamageOwnerKind ownerKind = stg::DamageOwnerKind::kEffect;
  int32_t shape = kCircle;
  int32_t side = 0;  // 0 player, 1 enemy, 2 spell
  float x = 0.0f, y = 0.0f, r = 0.0f;
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  float halfWidth = 0.0f;
  float hitAngle = 0.0f;
  float hitX = 0.0f, hitY = 0.0f;
  // 1: the record damages each enemy once (penetrating bullets, every damage shape).
  int32_t recordsHits = 0;
  // The newest of the enemies the record has damaged this frame, in the registry's hit list.
  static constexpr uint32_t kNoHit = UINT32_MAX;
  uint32_t newestHit = kNoHit;
  int32_t hitsEnemyBullets = 0;
  double damage = 1.0;
  CSTGShotBase* bullet = nullptr;
  // For enemy bodies: the enemy itself, whatever its id.
  EnemyRef enemy;
};
