/*
 * Owns the stage's enemies in a fixed array of slots and hands out stable references, a slot plus
 * a serial, that stop resolving once the enemy has left. Store fills the lowest free slot,
 * AddEnemy and AddBoss then start the enemy, Work and Render walk the slots in order, and
 * RemoveSlot is where a stored enemy is destroyed. An enemy's own code may add or remove enemies
 * or end the manager, so the walks reread each slot and ask a WalkGuard before touching members
 * again.
 */
#include "stg/enemy/enemy_manager.h"

#include "framework/audio/direct_sound.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "platform/work_watchdog.h"
#include "script/firstgen/framework_game_services.h"
#include "script/run_budget.h"
#include "stg/stage/stg_system.h"

namespace {

CSTGTaskEnemy* g_manager = nullptr;

constexpr int32_t kBossId = 0;
// Ordinary ids run 1..255 and then start again at 1.
constexpr int32_t kIdWrap = 256;

}  // namespace

CSTGTaskEnemy* GetSTGTaskEnemy() { return g_manager; }

// What first-generation scripts read of the stage's enemies.
class CSTGTaskEnemy::FirstGenServices : public FrameworkGameServices {
 public:
  explicit FirstGenServices(const CSTGTaskEnemy* manager) : manager_(manager) {}
  // While a stage scene exists, what a script's load created is the stage's: recorded so the stage
  // end releases it, and only such a texture can be deleted by a script.
  void LoadSound(const std::string& file) override {
    CDirectSound* sounds = GetDirectSound();
    if (sounds == nullptr) return;
    CSTGSystem* scene = GetSTGSystem();
    if (scene == nullptr) {
      sounds->Load(file);
      return;
    }
    if (sounds->Load(file, scene->ShareLedger()) == 1) scene->AddLoadedResource(LoadedResourceList::kSound, file);
  }
  void LoadTexture(const std::string& file, uint32_t colorKey, int32_t format) override {
    CTextureManager* textures = GetTextureManager();
    if (textures == nullptr) return;
    CSTGSystem* scene = GetSTGSystem();
    // The load stands first in the condition, so it happens even without a stage scene; only the
    // record needs one.
    if (textures->LoadTexture(file, colorKey, format, PlayLedger()) == 1 && scene != nullptr)
      scene->AddLoadedResource(LoadedResourceList::kTexture, file);
  }
  void DeleteTexture(const std::string& file) override {
    if (CSTGSystem* scene = GetSTGSystem()) {
      if (GetTextureManager() != nullptr) scene->GetLoadedResources().DeleteOwnedTexture(file);
      return;
    }
    FrameworkGameServices::DeleteTexture(file);
  }
  int32_t EnemyCount() override { return manager_->GetEnemyNum(); }
  double BossLife() override {
    const CSTGEnemyBase* boss = manager_->GetBoss();
    return boss != nullptr ? boss->life : 0.0;
  }

 private:
  // Not owned: the manager owns this object through firstGen_, so the pointer stays valid as long
  // as the object does.
  const CSTGTaskEnemy* manager_;
};

// A second manager made while one lives (refused by the task list) takes neither the singleton nor
// the services.
CSTGTaskEnemy::CSTGTaskEnemy() {
  // For the accepted manager this lookup must already return the object while its constructor
  // runs.
  if (stg::GetEnemyManagerTask() != this) return;
  g_manager = this;
  firstGen_ = std::make_unique<FirstGenServices>(this);
  SetFirstGenGameServices(firstGen_.get());
}

CSTGTaskEnemy::~CSTGTaskEnemy() {
  closing_ = true;
  if (stg::ShotManagerTask* shots = stg::GetShotManagerTask()) shots->DeleteAllShots();
  DeleteAllEnemy();
  // Cleared only after the deletes above, so code run by a dying enemy can still find the manager
  // through GetSTGTaskEnemy.
  if (g_manager == this) g_manager = nullptr;
  // The services are withdrawn before firstGen_ is destroyed, so no dangling pointer stays
  // registered; a manager that never took them leaves the registered ones alone.
  if (firstGen_ != nullptr && GetFirstGenGameServices() == firstGen_.get()) SetFirstGenGameServices(nullptr);
}

// The pointer comes by reference: on -1 the caller still owns the enemy, on success the slot does.
int32_t CSTGTaskEnemy::Store(std::unique_ptr<CSTGEnemyBase>& enemy, int32_t id) {
  script::run_budget::charge_objects(1);
  // The order matters: Keep dereferences the enemy, so null is ruled out first, and it is asked
  // only when a slot is free.
  if (enemy == nullptr || !HasRoom() || !count_.Keep(*enemy)) return -1;
  for (int32_t i = 0; i < kSlotCount; ++i) {
    if (slots_[i] != nullptr) continue;
    CSTGEnemyBase* stored = enemy.release();
    ++occupied_;
    slots_[i] = stored;
    // A new serial for each stay makes old references fail: if slot 3 held serial 10 and is
    // refilled with 11, the reference {3, 10} no longer resolves.
    serials_[i] = ++serialCounter_;
    stored->self_ = EnemyRef{i, serials_[i]};
    stored->taskId_ = id;
    return i;
  }
  return -1;
}

int32_t CSTGTaskEnemy::AddEnemy(std::unique_ptr<CSTGEnemyBase> enemy) {
  const int32_t id = nextId_;
  const int32_t slot = Store(enemy, id);
  if (slot < 0) return 0;  // the refused enemy is destroyed here, never started
  CSTGEnemyBase* stored = slots_[slot];
  idTable_[id] = stored;
  // Taken before the start, because afterwards the manager may be gone and nextId_ must not be
  // touched.
  stg::WalkGuard guard(token_);
  stored->Start();
  if (!guard.ManagerAlive()) return 1;
  // Read again: enemies made during the start have moved it on.
  nextId_ = nextId_ + 1 >= kIdWrap ? 1 : nextId_ + 1;
  return 1;
}

int32_t CSTGTaskEnemy::AddBoss(std::unique_ptr<CSTGEnemyBase> enemy) {
  // The boss is not entered in idTable_ and does not move nextId_; GetBoss finds it by scanning
  // the slots for id 0.
  const int32_t slot = Store(enemy, kBossId);
  if (slot < 0) return 0;
  slots_[slot]->Start();
  return 1;
}

void CSTGTaskEnemy::RemoveSlot(int32_t slot) {
  CSTGEnemyBase* enemy = slots_[slot];
  // The slot, the count, the enemy's reference and its id entry are all cleared before the delete,
  // so code run by the destructor sees the enemy as already gone and a second removal finds
  // nothing.
  slots_[slot] = nullptr;
  --occupied_;
  enemy->self_ = EnemyRef{};
  const int32_t id = enemy->GetId();
  // After the ids wrap, a newer enemy can hold the entry of an id that an older one still carries;
  // that entry must survive the older one's removal.
  if (id >= 0 && id < kIdTableSize && idTable_[id] == enemy) idTable_[id] = nullptr;
  delete enemy;
}

int32_t CSTGTaskEnemy::DeleteEnemy(CSTGEnemyBase* enemy) {
  if (enemy == nullptr) return 0;
  const int32_t slot = enemy->self_.slot;
  // The slot must hold this very enemy, so one that was never stored here is answered with 0 and
  // not deleted.
  if (slot < 0 || slot >= kSlotCount || slots_[slot] != enemy) return 0;
  RemoveSlot(slot);
  return 1;
}

int32_t CSTGTaskEnemy::DeleteEnemyById(int32_t id) {
  const int32_t slot = GetSlotIndexById(id);
  if (slot < 0) return 0;
  RemoveSlot(slot);
  return 1;
}

// Removes the enemies for which keep answers false. One added by a dying enemy is reached too if
// it lands in a later slot, but not in an earlier one.
template <class Keep>
void CSTGTaskEnemy::DeleteAllWhere(Keep keep) {
  script::run_budget::charge_objects(kSlotCount);
  stg::WalkGuard guard(token_);
  for (int32_t i = 0; i < kSlotCount; ++i) {
    CSTGEnemyBase* enemy = slots_[i];
    if (enemy == nullptr || keep(enemy)) continue;
    RemoveSlot(i);
    if (!guard.ManagerAlive()) return;
  }
}

void CSTGTaskEnemy::DeleteAllEnemy() {
  DeleteAllWhere([](const CSTGEnemyBase*) { return false; });
}

int32_t CSTGTaskEnemy::DeleteAllEnemyExceptBoss() {
  DeleteAllWhere([](const CSTGEnemyBase* e) { return e->GetId() == kBossId; });
  return 1;
}

int32_t CSTGTaskEnemy::SetLifeZeroToAllEnemy() {
  script::run_budget::charge_objects(kSlotCount);
  // Only the life changes; the enemies keep their slots and nothing is destroyed during this walk.
  for (CSTGEnemyBase* enemy : slots_)
    if (enemy != nullptr) enemy->life = 0.0;
  return 1;
}

int32_t CSTGTaskEnemy::SetLifeZeroToAllEnemyWithoutBoss() {
  script::run_budget::charge_objects(kSlotCount);
  for (CSTGEnemyBase* enemy : slots_)
    if (enemy != nullptr && enemy->GetId() != kBossId) enemy->life = 0.0;
  return 1;
}

int32_t CSTGTaskEnemy::GetSlotIndexById(int32_t id) const {
  for (int32_t i = 0; i < kSlotCount; ++i) {
    if (slots_[i] != nullptr && slots_[i]->GetId() == id) {
      // The charge follows the slots looked at: a match in slot 4 costs 5, a miss costs all of
      // them.
      script::run_budget::charge_objects(i + 1);
      return i;
    }
  }
  script::run_budget::charge_objects(kSlotCount);
  return -1;
}

CSTGEnemyBase* CSTGTaskEnemy::GetEnemyById(int32_t id) const {
  const int32_t slot = GetSlotIndexById(id);
  return slot >= 0 ? slots_[slot] : nullptr;
}

CSTGEnemyBase* CSTGTaskEnemy::GetBoss() const { return GetEnemyById(kBossId); }

bool CSTGTaskEnemy::GetBossStatus(stg::BossStatus* status) const {
  const CSTGEnemyBase* boss = GetBoss();
  if (boss == nullptr) return false;
  status->life = boss->life;
  status->x = boss->x;
  status->lastSpell = boss->IsLastSpell();
  return true;
}

CSTGEnemyBase* CSTGTaskEnemy::GetIdTableEntry(int32_t id) const {
  return id >= 0 && id < kIdTableSize ? idTable_[id] : nullptr;
}

// Takes a snapshot of the ids in slot order; an enemy removed later keeps its id in the list until
// the next call.
int32_t CSTGTaskEnemy::EnumEnemyBegin() {
  script::run_budget::charge_objects(kSlotCount);
  enumIds_.clear();
  for (const CSTGEnemyBase* enemy : slots_)
    if (enemy != nullptr) enumIds_.push_back(enemy->GetId());
  return 1;
}

int32_t CSTGTaskEnemy::EnumEnemyGetID(int32_t index) const {
  // Must precede the clamping, which would turn the index into -1 for an empty list. With three
  // ids, index -1 gives the first and 7 the third.
  if (enumIds_.empty()) return -1;
  if (index < 0) index = 0;
  if (index >= GetEnumCount()) index = GetEnumCount() - 1;
  return enumIds_[index];
}

EnemyRef CSTGTaskEnemy::RefOf(const CSTGEnemyBase* enemy) const {
  if (enemy == nullptr) return EnemyRef{};
  const EnemyRef ref = enemy->self_;
  // The reference is given out only if it leads back to the same enemy in this manager; otherwise
  // the result is empty.
  return Resolve(ref) == enemy ? ref : EnemyRef{};
}

CSTGEnemyBase* CSTGTaskEnemy::Resolve(EnemyRef ref) const {
  if (ref.IsEmpty() || ref.slot < 0 || ref.slot >= kSlotCount) return nullptr;
  // Removal leaves the serial in place but nulls the slot, so a reference to a removed enemy gives
  // null even before the slot is reused.
  return serials_[ref.slot] == ref.serial ? slots_[ref.slot] : nullptr;
}

const CSTGEnemyBase* CSTGTaskEnemy::EnemyAt(int32_t slot) const {
  return slot >= 0 && slot < kSlotCount ? slots_[slot] : nullptr;
}

void CSTGTaskEnemy::Work() {
  stg::WalkGuard guard(token_);
  // An enemy created during the walk works in this same frame if it lands in a later slot,
  // otherwise from the next walk on.
  for (int32_t i = 0; i < kSlotCount; ++i) {
    CSTGEnemyBase* enemy = slots_[i];
    if (enemy == nullptr) continue;
    enemy->Work();
    if (!guard.MayContinue()) return;
  }
}

void CSTGTaskEnemy::Render() {
  stg::WalkGuard guard(token_);
  for (int32_t i = 0; i < kSlotCount; ++i) {
    CSTGEnemyBase* enemy = slots_[i];
    if (enemy == nullptr) continue;
    // Past a line of time or memory, drawing stops short: the frame shows what came before.
    if (platform::WorkOverdue()) break;
    enemy->Render();
    // A destroyed manager ends the function at once, while the two breaks still reach the text
    // colour call after the loop.
    if (!guard.ManagerAlive()) return;
    if (stg::IsReturnToMenuPending()) break;
  }
  if (CTextRenderer* text = GetTextRenderer()) text->SetColor(1, 64, 64, 255, 255, 255, 255);
}
