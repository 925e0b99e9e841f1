#pragma once
// The three managers of a play that the game task manager calls beyond the ordinary task passes:
// the effect manager (task 1011), whose layers run after each layer's tasks and which the per-task
// loops never call themselves, and the shot and enemy managers, which a scene clear empties first.
// CSTGTaskEffect, CSTGTaskShot and CSTGTaskEnemy derive from these. Each is the one of its kind
// from construction to destruction (a second one made while the first lives does not take its
// place); the getters answer null while none exists.
#include <cstdint>

#include "framework/task/task_work_space.h"

namespace stg {

class EffectManagerTask : public CTaskWorkSpace {
 public:
  EffectManagerTask();
  ~EffectManagerTask() override;
  // Works or draws the effect objects of one layer (work 0 to 7, render 0 to 8).
  virtual void WorkLayer(int32_t layer) = 0;
  virtual void RenderLayer(int32_t layer) = 0;
  // Deletes every effect object at once.
  virtual void DeleteAll() = 0;
};
EffectManagerTask* GetEffectManagerTask();

class ShotManagerTask : public CTaskWorkSpace {
 public:
  ShotManagerTask();
  ~ShotManagerTask() override;
  // Destroys every shot and laser at once. 1.
  virtual int32_t DeleteAllShots() = 0;
  // The number of shots and lasers (the debug window's row).
  virtual int32_t GetShotCount() const { return 0; }
};
ShotManagerTask* GetShotManagerTask();

// What the score board shows of the boss.
struct BossStatus {
  double life = 0.0;
  float x = 0.0f;
  bool lastSpell = false;  // in its last spell card
};

class EnemyManagerTask : public CTaskWorkSpace {
 public:
  EnemyManagerTask();
  ~EnemyManagerTask() override;
  // Destroys every enemy at once.
  virtual void DeleteAllEnemy() = 0;
  // False when no boss exists; else its status.
  virtual bool GetBossStatus(BossStatus* status) const {
    (void)status;
    return false;
  }
};
EnemyManagerTask* GetEnemyManagerTask();

// Empties the effect, shot and enemy managers, in that order, each while it exists.
void EmptyPlayManagers();

}  // namespace stg
