/*
 * Records each manager in a file-level pointer when it is constructed and clears that pointer when
 * the same object is destroyed, which is how the getters find it. The pointers own nothing. When
 * the recorded manager dies its slot stays empty until another is constructed; a surviving
 * duplicate does not move in.
 */
#include "stg/stage/scene_managers.h"

namespace stg {

namespace {

EffectManagerTask* g_effects = nullptr;
ShotManagerTask* g_shots = nullptr;
EnemyManagerTask* g_enemies = nullptr;

// A duplicate (refused and deleted by AddTask) neither replaces nor clears the one that lives.
template <class T>
void Claim(T*& slot, T* self) {
  if (slot == nullptr) slot = self;
}
template <class T>
void Release(T*& slot, T* self) {
  if (slot == self) slot = nullptr;
}

}  // namespace

// This runs before the derived class's constructor body, so the getter already answers an object
// that is not fully built.
EffectManagerTask::EffectManagerTask() { Claim(g_effects, this); }
EffectManagerTask::~EffectManagerTask() { Release(g_effects, this); }
EffectManagerTask* GetEffectManagerTask() { return g_effects; }

ShotManagerTask::ShotManagerTask() { Claim(g_shots, this); }
ShotManagerTask::~ShotManagerTask() { Release(g_shots, this); }
ShotManagerTask* GetShotManagerTask() { return g_shots; }

EnemyManagerTask::EnemyManagerTask() { Claim(g_enemies, this); }
EnemyManagerTask::~EnemyManagerTask() { Release(g_enemies, this); }
EnemyManagerTask* GetEnemyManagerTask() { return g_enemies; }

void EmptyPlayManagers() {
  if (EffectManagerTask* effects = GetEffectManagerTask()) effects->DeleteAll();
  if (ShotManagerTask* shots = GetShotManagerTask()) shots->DeleteAllShots();
  if (EnemyManagerTask* enemies = GetEnemyManagerTask()) enemies->DeleteAllEnemy();
}

}  // namespace stg
