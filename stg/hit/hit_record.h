#pragma once
// One shape registered with the collision registry for one frame.
#include <cstdint>
#include <vector>

#include "stg/enemy/enemy_ref.h"
#include "stg/hit/hit_registry_task.h"

class CSTGShotBase;

// The record's plain fields, which a new record resets at once.
struct CSTGHitShape {
  static constexpr int32_t kCircle = 1;
  static constexpr int32_t kSegment = 2;

  // 0 once the record's bullet has been used up earlier in the same pass.
  int32_t active = 1;
  // The enemy's id (bodies), the effect's or shot's id (damage shapes), 0 for the player's bodies.
  int32_t ownerId = 0;
  // For damage shapes: what the owner id names.
  stg::DamageOwnerKind ownerKind = stg::DamageOwnerKind::kEffect;
  // For enemy bodies: the enemy itself, whatever its id.
  EnemyRef enemy;
  int32_t shape = kCircle;
  int32_t side = 0;  // 0 player, 1 enemy, 2 spell
  float x = 0.0f, y = 0.0f, r = 0.0f;
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  float halfWidth = 0.0f;
  double damage = 1.0;
  float hitAngle = 0.0f;
  float hitX = 0.0f, hitY = 0.0f;
  // 1: the record damages each enemy once (penetrating bullets, every damage shape).
  int32_t recordsHits = 0;
  CSTGShotBase* bullet = nullptr;
  int32_t hitsEnemyBullets = 0;
};

struct CSTGHitRecord : CSTGHitShape {
  std::vector<EnemyRef> enemiesHit;
};
