/*
 * Creates and deletes the shots, lasers and effects that scripts handle by id. Creation picks the
 * class from the kind, lets the rule refuse it, and hands the new object to the shot or effect
 * manager. Deletion looks the kind up from the id, then marks a shot as dying or has the effect
 * manager delete an effect. The caller's createdEffects list is kept in step by both: creation
 * appends an effect's id and deletion takes it out.
 */
#include "stg/builtin/script_objects.h"

#include <algorithm>
#include <memory>

#include "script/run_budget.h"
#include "stg/builtin/object_ids.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/obj_effect.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/shot_base.h"
#include "stg/shot/sinuatable_laser.h"
#include "stg/shot/task_shot.h"

namespace stg {

namespace {

constexpr int32_t kGoneAtNextUpdate = 60;

// These are the three classes CreateScriptObject makes as shots; a new one must be added here too,
// or kObjectsOnly will refuse to delete it. A null shot gives false.
bool IsScriptObjectClass(const CSTGShotBase* shot) {
  return dynamic_cast<const CSTGObjShot*>(shot) != nullptr || dynamic_cast<const CSTGObjLaser*>(shot) != nullptr ||
         dynamic_cast<const CSTGObjSinuatableLaser*>(shot) != nullptr;
}

// A new object of the class, handed to its manager, only while the manager has room for it; past
// the limit nothing is made (the manager answers -1 for the null it gets).
template <typename Shot>
int32_t AddShotObject(int32_t side, int32_t owner) {
  CSTGTaskShot* shots = GetShotManager();
  if (shots == nullptr) return -1;
  return shots->AddShot(shots->HasRoom() ? new Shot : nullptr, side, owner);
}

template <typename Effect>
int32_t AddEffectObject(std::vector<int32_t>& createdEffects) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  if (effects == nullptr) return -1;
  const int32_t id = effects->AddEffect(effects->HasRoom(0) ? std::make_unique<Effect>() : nullptr, 0);
  // A refused effect is not listed, though its kNoId is still returned.
  if (id != CSTGEffectBase::kNoId) createdEffects.push_back(id);
  return id;
}

}  // namespace

int32_t CreateScriptObject(int32_t kind, const ObjectCreationRule& rule, std::vector<int32_t>& createdEffects) {
  switch (kind) {
    case CSTGObjectBase::kKindShot:
    case CSTGObjectBase::kKindLaser:
    case CSTGObjectBase::kKindSinuateLaser:
      if (!rule.shotsAllowed || GetShotManager() == nullptr) return -1;
      if (kind == CSTGObjectBase::kKindShot) return AddShotObject<CSTGObjShot>(rule.side, rule.shotOwner);
      if (kind == CSTGObjectBase::kKindLaser) return AddShotObject<CSTGObjLaser>(rule.side, rule.shotOwner);
      // This kind takes its owner from a separate field of the rule; the side is the same for all
      // three.
      return AddShotObject<CSTGObjSinuatableLaser>(rule.side, rule.sinuateLaserOwner);
    case CSTGObjectBase::kKindEffect:
      return AddEffectObject<CSTGObjEffect>(createdEffects);
    case CSTGObjectBase::kKindSpell:
      if (!rule.spellObjects) return -1;
      return AddEffectObject<CSTGObjSpell>(createdEffects);
    default:
      return -1;
  }
}

void DeleteScriptObject(int32_t id, std::vector<int32_t>& createdEffects, DeletableShots shots) {
  switch (GetObjectKind(id)) {
    case CSTGObjectBase::kKindShot:
    case CSTGObjectBase::kKindLaser:
    case CSTGObjectBase::kKindSinuateLaser: {
      auto* shot = dynamic_cast<CSTGShotBase*>(GetObjectById(id));
      // A shot already dying keeps the fade it has, so a second delete does not restart it.
      if (shot == nullptr || shot->dying != 0) return;
      if (shots == DeletableShots::kObjectsOnly && !IsScriptObjectClass(shot)) return;
      // The shot is only marked here, not freed, so its pointer is still good when this returns.
      shot->dying = 1;
      shot->fadeAlpha = 0;
      shot->fadeTimer = kGoneAtNextUpdate;
      return;
    }
    case CSTGObjectBase::kKindEffect:
    case CSTGObjectBase::kKindSpell: {
      if (dynamic_cast<const CSTGObjEffect*>(GetObjectById(id)) == nullptr) return;
      // The search and the close-up pass every id of the list between them.
      script::run_budget::charge(static_cast<uint64_t>(createdEffects.size()) * script::run_budget::kPerElement);
      // For 7 in {4, 7, 9}, the search passes 4 and 7 and the erase moves 9 down.
      const auto listed = std::find(createdEffects.begin(), createdEffects.end(), id);
      if (listed != createdEffects.end()) createdEffects.erase(listed);
      // Runs even when the id was not in the list.
      if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->DeleteById(id);
      return;
    }
    default:
      return;
  }
}

}  // namespace stg
