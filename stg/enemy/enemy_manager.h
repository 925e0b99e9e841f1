#pragma once
// The enemy manager, task 1007 (work layer 2, render layer 2): it owns every enemy and boss of a
// running stage in 256 slots, hands out the ids scripts address enemies by, works and draws the
// enemies in slot order and answers the lookups by id.
//
// Ids: the boss is 0; every other enemy takes the next id, which advances after the enemy's start
// (so the first enemy it creates while it starts shares its id) and goes back to 1 when it reaches
// 256. Ids repeat after a wrap; lookups by id take the lowest slot. Whatever the engine does to a
// particular enemy goes by identity or by its stable reference (EnemyRef), never by id.
//
// An enemy leaves its slot before its destructor runs, so code inside the destructor never meets the
// dying enemy in the slots, and its stable reference is null from then on.
//
// What scripts pay: adding costs the running script one object (a refused enemy too), and the walks
// over the slots (lookups by id, the boss, enumeration, the bulk operations) one for each slot they
// pass, so a script that loops on them still ends.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/task/task_ids.h"
#include "stg/enemy/enemy_base.h"
#include "stg/enemy/enemy_ref.h"
#include "stg/object_count.h"
#include "stg/stage/scene_managers.h"
#include "stg/walk_guard.h"

class CSTGTaskEnemy : public stg::EnemyManagerTask {
 public:
  static constexpr int32_t kTaskId = kEnemyManagerTaskId;
  static constexpr int32_t kSlotCount = 256;
  static constexpr int32_t kIdTableSize = 257;  // entry 256 stays null

  // Becomes the enemy manager and installs the first-generation scripts' enemy getters.
  CSTGTaskEnemy();
  // Deletes every shot (when a shot manager exists), then every enemy; adds are refused from its
  // start on. Restores the default first-generation services.
  ~CSTGTaskEnemy() override;

  // Stores an ordinary enemy in the first free slot, gives it the next id, starts it, then advances
  // the next id. 1, or 0 when every slot is taken or the manager is being destroyed: the enemy is
  // then destroyed without being started. Null is refused the same way.
  int32_t AddEnemy(std::unique_ptr<CSTGEnemyBase> enemy);
  // The same for the boss, with id 0; the next id and the id table are not touched.
  int32_t AddBoss(std::unique_ptr<CSTGEnemyBase> enemy);
  // Whether an add would store an enemy now: creators ask first, so that past the limit they make no
  // enemy, and hand the add null instead.
  bool HasRoom() const { return occupied_ < kSlotCount && !closing_; }

  // Removes this enemy itself: its slot is nulled, then it is destroyed. 1, or 0 when it is not stored.
  int32_t DeleteEnemy(CSTGEnemyBase* enemy);
  // Removes the enemy of the lowest slot with the id. 1 found, 0 not.
  int32_t DeleteEnemyById(int32_t id);
  // Slot by slot in slot order, each slot read when its turn comes (destructors delete others).
  void DeleteAllEnemy() override;
  int32_t DeleteAllEnemyExceptBoss();
  int32_t SetLifeZeroToAllEnemy();
  int32_t SetLifeZeroToAllEnemyWithoutBoss();

  // Lookups: the lowest slot with the id.
  CSTGEnemyBase* GetEnemyById(int32_t id) const;
  int32_t GetSlotIndexById(int32_t id) const;
  CSTGEnemyBase* GetBoss() const;
  bool GetBossStatus(stg::BossStatus* status) const override;
  // The number of occupied slots.
  int32_t GetEnemyNum() const { return occupied_; }

  // The enemy last given id k (0..256) while it is stored, else null; null for any other id. The
  // object-id lookups of the common builtins read it.
  CSTGEnemyBase* GetIdTableEntry(int32_t id) const;
  int32_t GetNextId() const { return nextId_; }

  // Captures the ids of the occupied slots in slot order.
  int32_t EnumEnemyBegin();
  int32_t GetEnumCount() const { return static_cast<int32_t>(enumIds_.size()); }
  // The captured id at the index clamped into the list; -1 when the list is empty.
  int32_t EnumEnemyGetID(int32_t index) const;

  // Stable references: {slot, serial} while the enemy is stored (empty otherwise); Resolve gives the
  // enemy while it is stored in that slot under that serial, else null.
  EnemyRef RefOf(const CSTGEnemyBase* enemy) const;
  CSTGEnemyBase* Resolve(EnemyRef ref) const;

  // Read-only: the enemy of a slot (0..255) or null, for walks in slot order such as the state hash.
  const CSTGEnemyBase* EnemyAt(int32_t slot) const;

  // Works (draws) the enemies in slot order; an enemy added during the pass is reached when its slot
  // comes later. The walk ends when the manager is destroyed during a call or a return to a menu is
  // pending. Render then resets the text renderer's colour to the white-to-(64, 64, 255) gradient.
  void Work() override;
  void Render() override;

 private:
  int32_t Store(std::unique_ptr<CSTGEnemyBase>& enemy, int32_t id);
  // Nulls the slot (and the id-table entry while it names this enemy), then destroys the enemy.
  void RemoveSlot(int32_t slot);
  template <class Keep>
  void DeleteAllWhere(Keep keep);

  stg::ObjectCount count_;
  stg::LivenessToken token_;
  int32_t nextId_ = 1;
  std::array<CSTGEnemyBase*, kIdTableSize> idTable_{};
  std::vector<int32_t> enumIds_;
  std::array<CSTGEnemyBase*, kSlotCount> slots_{};
  std::array<uint64_t, kSlotCount> serials_{};
  uint64_t serialCounter_ = 0;
  int32_t occupied_ = 0;
  bool closing_ = false;
  class FirstGenServices;
  std::unique_ptr<FirstGenServices> firstGen_;
};

// The enemy manager while one exists, else null.
CSTGTaskEnemy* GetSTGTaskEnemy();
