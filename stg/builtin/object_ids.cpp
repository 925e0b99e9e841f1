/*
 * Resolves a script id by its number: each range belongs to one manager, which is asked for the
 * object. GetObjectById goes through GetObjectKind, so both agree on what exists.
 */
#include "stg/builtin/object_ids.h"

#include "stg/effect/effect_base.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/shot/shot_base.h"
#include "stg/shot/task_shot.h"

namespace stg {

namespace {

constexpr int32_t kLastEnemyId = 255;
constexpr int32_t kFirstShotId = 257;
constexpr int32_t kLastShotId = 0x9FFFF;
constexpr int32_t kFirstEffectId = 0xA0001;
constexpr int32_t kLastEffectId = 0x13FFFF;

CSTGObjectBase* Lookup(int32_t id) {
  if (id >= 0 && id <= kLastEnemyId) {
    CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
    if (enemies == nullptr) return nullptr;
    // The boss holds id 0 without an id-table entry of its own.
    return id == 0 ? enemies->GetBoss() : enemies->GetIdTableEntry(id);
  }
  if (id >= kFirstShotId && id <= kLastShotId) {
    CSTGTaskShot* shots = GetShotManager();
    return shots != nullptr ? shots->GetById(id) : nullptr;
  }
  if (id >= kFirstEffectId && id <= kLastEffectId) {
    CSTGTaskEffect* effects = GetSTGTaskEffect();
    return effects != nullptr ? effects->GetById(id) : nullptr;
  }
  // Reached by negative ids and by the gaps between the ranges, such as 256 and 0xA0000.
  return nullptr;
}

}  // namespace

int32_t GetObjectKind(int32_t id) {
  CSTGObjectBase* object = Lookup(id);
  if (object == nullptr) return CSTGObjectBase::kKindNone;
  // An enemy's own kind field is not consulted; the range decides.
  return id <= kLastEnemyId ? static_cast<int32_t>(CSTGObjectBase::kKindEnemy) : object->kind;
}

// An object whose kind is kKindNone is treated as missing even though the lookup finds it.
CSTGObjectBase* GetObjectById(int32_t id) {
  return GetObjectKind(id) != CSTGObjectBase::kKindNone ? Lookup(id) : nullptr;
}

// Apply it once: -65536 becomes -65535, and a second pass would make that -65534.
int32_t NormalizeShotGraphicId(int32_t id) { return id >= -65536 && id <= -65441 ? id + 1 : id; }

}  // namespace stg
