#include "stg/builtin/script_objects.h"

#include <algorithm>
#include <memory>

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

bool IsScriptObjectClass(const CSTGShotBase* shot) {
  return dynamic_cast<const CSTGObjShot*>(shot) != nullptr || dynamic_cast<const CSTGObjLaser*>(shot) != nullptr ||
         dynamic_cast<const CSTGObjSinuatableLaser*>(shot) != nullptr;
}

int32_t AddShotObject(CSTGShotBase* shot, int32_t side, int32_t owner) {
  CSTGTaskShot* shots = GetShotManager();
  if (shots == nullptr) {
    delete shot;
    return -1;
  }
  return shots->AddShot(shot, side, owner);
}

int32_t AddEffectObject(std::unique_ptr<CSTGObjEffect> effect, std::vector<int32_t>& createdEffects) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  if (effects == nullptr) return -1;
  const int32_t id = effects->AddEffect(std::move(effect), 0);
  createdEffects.push_back(id);
  return id;
}

}  // namespace

int32_t CreateScriptObject(int32_t kind, const ObjectCreationRule& rule, std::vector<int32_t>& createdEffects) {
  switch (kind) {
    case CSTGObjectBase::kKindShot:
    case CSTGObjectBase::kKindLaser:
    case CSTGObjectBase::kKindSinuateLaser:
      if (!rule.shotsAllowed || GetShotManager() == nullptr) return -1;
      if (kind == CSTGObjectBase::kKindShot) return AddShotObject(new CSTGObjShot, rule.side, rule.shotOwner);
      if (kind == CSTGObjectBase::kKindLaser) return AddShotObject(new CSTGObjLaser, rule.side, rule.shotOwner);
      return AddShotObject(new CSTGObjSinuatableLaser, rule.side, rule.sinuateLaserOwner);
    case CSTGObjectBase::kKindEffect:
      return AddEffectObject(std::make_unique<CSTGObjEffect>(), createdEffects);
    case CSTGObjectBase::kKindSpell:
      if (!rule.spellObjects) return -1;
      return AddEffectObject(std::make_unique<CSTGObjSpell>(), createdEffects);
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
      if (shot == nullptr || shot->dying != 0) return;
      if (shots == DeletableShots::kObjectsOnly && !IsScriptObjectClass(shot)) return;
      shot->dying = 1;
      shot->fadeAlpha = 0;
      shot->fadeTimer = kGoneAtNextUpdate;
      return;
    }
    case CSTGObjectBase::kKindEffect:
    case CSTGObjectBase::kKindSpell: {
      if (dynamic_cast<const CSTGObjEffect*>(GetObjectById(id)) == nullptr) return;
      const auto listed = std::find(createdEffects.begin(), createdEffects.end(), id);
      if (listed != createdEffects.end()) createdEffects.erase(listed);
      if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->DeleteById(id);
      return;
    }
    default:
      return;
  }
}

}  // namespace stg
