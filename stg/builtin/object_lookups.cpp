/*
 * Narrows a script id to the class a row needs, or to null. The id range is checked first, then
 * the class by dynamic_cast, which passes a null on as null.
 */
#include "stg/builtin/object_lookups.h"

#include "stg/builtin/object_ids.h"
#include "stg/effect/obj_effect.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/sinuatable_laser.h"

namespace stg {

namespace {

constexpr int32_t kFirstShotId = 257;
constexpr int32_t kLastShotId = 0x9FFFF;
constexpr int32_t kLastEffectId = 0x13FFFF;

bool InShotRange(int32_t id) { return id >= kFirstShotId && id <= kLastShotId; }

}  // namespace

CSTGShotBase* FindShotEntry(int32_t id) {
  // The range check is what justifies the unchecked cast: these ids are answered by the shot
  // manager alone.
  return InShotRange(id) ? static_cast<CSTGShotBase*>(GetObjectById(id)) : nullptr;
}

// The kind field and the real class must agree. A shot marked as a laser that is not a
// CSTGObjLaser gives null, as does any other kind.
CSTGShotType01* FindScriptShot(int32_t id) {
  CSTGShotBase* shot = FindShotEntry(id);
  if (shot == nullptr) return nullptr;
  switch (shot->kind) {
    case CSTGObjectBase::kKindShot: return dynamic_cast<CSTGObjShot*>(shot);
    case CSTGObjectBase::kKindLaser: return dynamic_cast<CSTGObjLaser*>(shot);
    case CSTGObjectBase::kKindSinuateLaser: return dynamic_cast<CSTGObjSinuatableLaser*>(shot);
    default: return nullptr;
  }
}

// Goes by class alone and ignores the kind field, unlike FindScriptShot.
CSTGObjLaser* FindLaser(int32_t id) { return dynamic_cast<CSTGObjLaser*>(FindShotEntry(id)); }

CSTGObjSinuatableLaser* FindCurvingLaser(int32_t id) {
  return dynamic_cast<CSTGObjSinuatableLaser*>(FindShotEntry(id));
}

CSTGObjEffect* FindEffectObject(int32_t id) {
  // Below the shot range an id is an enemy's; the effect manager fills only its running ids.
  if (id <= kLastShotId || id > kLastEffectId) return nullptr;
  return dynamic_cast<CSTGObjEffect*>(GetObjectById(id));
}

CSTGObjSpell* FindSpellObject(int32_t id) { return dynamic_cast<CSTGObjSpell*>(FindEffectObject(id)); }

}  // namespace stg
