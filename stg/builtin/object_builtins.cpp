/*
 * Lets scripts read and change live objects through their ids. Each row resolves the id on every
 * call and then works directly on the object's fields, so no pointer outlives a call. The lookup
 * sets how strict a row is: the general rows take any object, the collision flags any shot entry,
 * and the shot and laser rows ask for a particular class. On a miss some rows answer a default
 * such as 0 or false, while others hand r back untouched, and scripts can depend on which.
 */
#include "stg/builtin/object_builtins.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "stg/builtin/builtin_values.h"
#include "stg/builtin/object_ids.h"
#include "stg/builtin/object_lookups.h"
#include "stg/enemy/enemy_base.h"
#include "stg/object_count.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/sinuatable_laser.h"

namespace stg {

namespace {

using builtin::ArgFlag;
using builtin::ArgFloat;
using builtin::ArgInt;
using builtin::ArgReal;
using builtin::ReturnFlag;
using builtin::ReturnReal;
using script::script_machine;
using script::script_value;

// The two values SetBombResist writes into life. SetPenetration writes the same field, so
// whichever row ran last decides it.
constexpr int32_t kBombResistLife = 0x1000000;
constexpr int32_t kOrdinaryLife = 5;
constexpr float kDegreesToRadians = 0.017453292f;

CSTGObjectBase* ById(const script_value& id) { return GetObjectById(ArgInt(id)); }

// The speed and angle the rows reach: an enemy's object speed and angle, which its movement never
// uses, else the object's own.
constexpr int32_t kLastEnemyId = 255;
// The id must be the one o was found under. It alone decides the down-cast: up to 255 the object
// is taken as an enemy without any check.
float* SpeedOf(CSTGObjectBase* o, int32_t id) {
  return id <= kLastEnemyId ? &static_cast<CSTGEnemyBase*>(o)->objectSpeed : &o->speed;
}
float* AngleOf(CSTGObjectBase* o, int32_t id) {
  return id <= kLastEnemyId ? &static_cast<CSTGEnemyBase*>(o)->objectAngle : &o->angle;
}

// ---- Obj_: any object by id.

script_value* SetX(script_value* r, script_machine*, int, script_value* a) {
  // Plain assignment for any kind of object, enemies included, with no clamp to the play field.
  if (CSTGObjectBase* o = ById(a[0])) o->x = ArgFloat(a[1]);
  return r;
}
script_value* SetY(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGObjectBase* o = ById(a[0])) o->y = ArgFloat(a[1]);
  return r;
}
// Unlike SetX and SetY this row answers true when the object was found; on a miss r keeps what it
// held.
script_value* SetPosition(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjectBase* o = ById(a[0]);
  if (o == nullptr) return r;
  o->x = ArgFloat(a[1]);
  o->y = ArgFloat(a[2]);
  return ReturnFlag(r, m, true);
}
script_value* SetSpeed(script_value* r, script_machine*, int, script_value* a) {
  // The id is kept because it is needed twice, for the lookup and for SpeedOf to choose the field.
  const int32_t id = ArgInt(a[0]);
  if (CSTGObjectBase* o = GetObjectById(id)) *SpeedOf(o, id) = ArgFloat(a[1]);
  return r;
}
script_value* SetAngle(script_value* r, script_machine*, int, script_value* a) {
  const int32_t id = ArgInt(a[0]);
  if (CSTGObjectBase* o = GetObjectById(id)) *AngleOf(o, id) = ArgFloat(a[1]);
  return r;
}
script_value* SetAutoDelete(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGObjectBase* o = ById(a[0])) o->autoDelete = ArgFlag(a[1]) ? 1 : 0;
  return r;
}
script_value* SetAlpha(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGObjectBase* o = ById(a[0])) {
    // Clamped as a double before narrowing: 300 becomes 255, -5 becomes 0 and 127.5 stays.
    const double value = ArgReal(a[1]);
    // Written so that NaN lands on 0.
    o->alpha = value > 255.0 ? 255.0f : value > 0.0 ? static_cast<float>(value) : 0.0f;
  }
  return r;
}
// The shot-range lookup replaces ById here because hitsPlayer belongs to CSTGShotBase; an enemy's
// or effect's id changes nothing.
script_value* SetCollisionToPlayer(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGShotBase* shot = FindShotEntry(ArgInt(a[0]))) shot->hitsPlayer = ArgFlag(a[1]) ? 1 : 0;
  return r;
}
script_value* SetCollisionToObject(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGShotBase* shot = FindShotEntry(ArgInt(a[0]))) shot->hitsObjects = ArgFlag(a[1]) ? 1 : 0;
  return r;
}
// A miss answers 0, which a script cannot tell from an object standing at 0; Obj_BeDeleted tells
// the two apart.
script_value* GetX(script_value* r, script_machine* m, int, script_value* a) {
  const CSTGObjectBase* o = ById(a[0]);
  return ReturnReal(r, m, o != nullptr ? o->x : 0.0);
}
script_value* GetY(script_value* r, script_machine* m, int, script_value* a) {
  const CSTGObjectBase* o = ById(a[0]);
  return ReturnReal(r, m, o != nullptr ? o->y : 0.0);
}
// Reads through SpeedOf, so for an enemy it gives back what SetSpeed stored in objectSpeed, not
// the enemy's speed field.
script_value* GetSpeed(script_value* r, script_machine* m, int, script_value* a) {
  const int32_t id = ArgInt(a[0]);
  CSTGObjectBase* o = GetObjectById(id);
  return ReturnReal(r, m, o != nullptr ? *SpeedOf(o, id) : 0.0);
}
script_value* GetAngle(script_value* r, script_machine* m, int, script_value* a) {
  const int32_t id = ArgInt(a[0]);
  CSTGObjectBase* o = GetObjectById(id);
  return ReturnReal(r, m, o != nullptr ? *AngleOf(o, id) : 0.0);
}
script_value* IsIntersected(script_value* r, script_machine* m, int, script_value* a) {
  const CSTGObjectBase* o = ById(a[0]);
  if (o == nullptr) return r;
  // No geometry is tested here: the answer is whether deleteRequest holds exactly 1 at the moment
  // of the call.
  return ReturnFlag(r, m, o->deleteRequest == 1);
}

// An id that finds nothing counts as deleted. For a found object the kind picks the mark to read,
// and the down-casts below rely on that kind.
bool BeDeleted(int32_t id) {
  const CSTGObjectBase* o = GetObjectById(id);
  if (o == nullptr) return true;
  switch (GetObjectKind(id)) {
    case CSTGObjectBase::kKindEnemy: return static_cast<const CSTGEnemyBase*>(o)->vanished == 1;
    case CSTGObjectBase::kKindShot:
    case CSTGObjectBase::kKindLaser:
    // True from the moment a fade starts: after FadeDelete sets dying to 1 the shot can still be
    // found by id, yet it is reported as deleted.
    case CSTGObjectBase::kKindSinuateLaser: return static_cast<const CSTGShotBase*>(o)->dying != 0;
    case CSTGObjectBase::kKindEffect:
    // No mark is read for these kinds. The object counts as present as long as it is a
    // CSTGObjEffect, so an effect of another class is reported as deleted.
    case CSTGObjectBase::kKindSpell: return FindEffectObject(id) == nullptr;
    default: return true;
  }
}
script_value* BeDeletedRow(script_value* r, script_machine* m, int, script_value* a) {
  return ReturnFlag(r, m, BeDeleted(ArgInt(a[0])));
}

// ---- ObjShot_: shots, lasers and curving lasers of their kind's class.

script_value* FadeDelete(script_value* r, script_machine*, int, script_value* a) {
  CSTGShotType01* shot = FindScriptShot(ArgInt(a[0]));
  // A shot that is already dying keeps its running fade. Without this check a script calling the
  // row every frame would put fadeAlpha back to 255 each time.
  if (shot != nullptr && shot->dying == 0) {
    shot->dying = 1;
    shot->fadeAlpha = 255;
    shot->fadeTimer = 0;
  }
  return r;
}
script_value* SetDelay(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGShotType01* shot = FindScriptShot(ArgInt(a[0]))) shot->delay = ArgInt(a[1]);
  return r;
}
script_value* SetBombResist(script_value* r, script_machine*, int, script_value* a) {
  // Switching resistance off writes 5, not the life the shot had before, so a value from
  // SetPenetration is lost.
  if (CSTGShotType01* shot = FindScriptShot(ArgInt(a[0]))) shot->life = ArgFlag(a[1]) ? kBombResistLife : kOrdinaryLife;
  return r;
}
// The constant is shifted to the shot manager's code first, for example -65536 to -65535. The
// shot's side then chooses between the two setters, so the same id can go to either.
script_value* SetGraphic(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGShotType01* shot = FindScriptShot(ArgInt(a[0]))) {
    const int32_t graphic = NormalizeShotGraphicId(ArgInt(a[1]));
    if (shot->side == CSTGShotBase::kSideEnemy)
      shot->SetGraphic(graphic);
    else
      shot->SetPlayerGraphic(graphic);
  }
  return r;
}
script_value* SetDamage(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGShotType01* shot = FindScriptShot(ArgInt(a[0]))) shot->damage = ArgReal(a[1]);
  return r;
}
script_value* SetPenetration(script_value* r, script_machine*, int, script_value* a) {
  // Stored as given, without a range check, over whatever SetBombResist had put there.
  if (CSTGShotType01* shot = FindScriptShot(ArgInt(a[0]))) shot->life = ArgInt(a[1]);
  return r;
}
script_value* ToItem(script_value* r, script_machine*, int, script_value* a) {
  // Just sets or clears the flag; nothing is turned into an item during the call.
  if (CSTGShotType01* shot = FindScriptShot(ArgInt(a[0]))) shot->toItem = ArgFlag(a[1]) ? 1 : 0;
  return r;
}

// ---- ObjLaser_ and ObjSinuateLaser_.

script_value* LaserSetLength(script_value* r, script_machine*, int, script_value* a) {
  // Takes any value without a limit, unlike the curving laser's length. LaserEndPoint reads the
  // field, so the end rows follow at once.
  if (CSTGObjLaser* laser = FindLaser(ArgInt(a[0]))) laser->length = ArgFloat(a[1]);
  return r;
}
script_value* LaserSetWidth(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGObjLaser* laser = FindLaser(ArgInt(a[0]))) laser->width = ArgFloat(a[1]);
  return r;
}
script_value* LaserSetSource(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGObjLaser* laser = FindLaser(ArgInt(a[0]))) laser->originGlow = ArgFlag(a[1]) ? 1 : 0;
  return r;
}
script_value* LaserGetLength(script_value* r, script_machine* m, int, script_value* a) {
  const CSTGObjLaser* laser = FindLaser(ArgInt(a[0]));
  // A miss hands r back untouched instead of answering 0 as GetX does.
  return laser != nullptr ? ReturnReal(r, m, laser->length) : r;
}
script_value* LaserGetWidth(script_value* r, script_machine* m, int, script_value* a) {
  const CSTGObjLaser* laser = FindLaser(ArgInt(a[0]));
  return laser != nullptr ? ReturnReal(r, m, laser->width) : r;
}
// The end is worked out anew from the laser's present position, angle and length, so nothing has
// to be refreshed after one of them changes.
script_value* LaserGetEndX(script_value* r, script_machine* m, int, script_value* a) {
  const CSTGObjLaser* laser = FindLaser(ArgInt(a[0]));
  return laser != nullptr ? ReturnReal(r, m, LaserEndPoint(*laser).first) : r;
}
script_value* LaserGetEndY(script_value* r, script_machine* m, int, script_value* a) {
  const CSTGObjLaser* laser = FindLaser(ArgInt(a[0]));
  return laser != nullptr ? ReturnReal(r, m, LaserEndPoint(*laser).second) : r;
}
// Tells the script whether the laser was found. The new length also has to pass the memory count
// before it is stored.
script_value* CurvingSetLength(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjSinuatableLaser* laser = FindCurvingLaser(ArgInt(a[0]));
  if (laser == nullptr) return ReturnFlag(r, m, false);
  // Only the upper end is limited here; a longer request is cut to kMaximumTrailLength without
  // telling the script.
  const int32_t length = std::min(ArgInt(a[1]), kMaximumTrailLength);
  // The trail is counted at its longest; past the play's memory line the length stays.
  const uint64_t counted = laser->CountedBytes();
  // The new total trades the old trail's bytes for the new one's: 5000 counted, 2000 of them for
  // the old trail, and 3000 for the new make 6000. The length is stored after Recount accepts,
  // which keeps the count and the field in step.
  if (stg::Recount(*laser, counted - CSTGObjSinuatableLaser::TrailBytes(laser->length) +
                               CSTGObjSinuatableLaser::TrailBytes(length)))
    laser->length = length;
  // Also true when the length was refused or cut, so a script cannot take it as proof of the
  // length it asked for.
  return ReturnFlag(r, m, true);
}
script_value* CurvingSetWidth(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjSinuatableLaser* laser = FindCurvingLaser(ArgInt(a[0]));
  if (laser != nullptr) laser->width = ArgFloat(a[1]);
  return ReturnFlag(r, m, laser != nullptr);
}

}  // namespace

// Computed in double although the angle constant is a float. A laser at (100, 50) with angle 90
// and length 200 ends at about (100, 250), so a positive angle turns towards larger y.
std::pair<double, double> LaserEndPoint(const CSTGObjLaser& laser) {
  const double radians = static_cast<double>(laser.angle) * static_cast<double>(kDegreesToRadians);
  const double length = laser.length;
  return {laser.x + std::cos(radians) * length, laser.y + std::sin(radians) * length};
}

// The script names and the function names differ in places: ObjSinuateLaser_SetLength runs
// CurvingSetLength. The mask beside each row says which tables receive it, and the list is built
// once, on the first call.
const SharedRows& ObjectRows() {
  constexpr uint32_t kToItemTables = kEnemyTable | kPlayerTable | kShotTable | kStageTable;
  constexpr uint32_t kSpellAndPlayer = kSpellTable | kPlayerTable;
  static const SharedRows rows = {
      {{"Obj_BeDeleted", BeDeletedRow, 1}, kFiveTables},
      {{"Obj_SetX", SetX, 2}, kFiveTables},
      {{"Obj_SetY", SetY, 2}, kFiveTables},
      {{"Obj_SetPosition", SetPosition, 3}, kFiveTables},
      {{"Obj_SetSpeed", SetSpeed, 2}, kFiveTables},
      {{"Obj_SetAngle", SetAngle, 2}, kFiveTables},
      {{"Obj_SetAutoDelete", SetAutoDelete, 2}, kFiveTables},
      {{"Obj_SetAlpha", SetAlpha, 2}, kFiveTables},
      {{"Obj_SetCollisionToPlayer", SetCollisionToPlayer, 2}, kFiveTables},
      {{"Obj_SetCollisionToObject", SetCollisionToObject, 2}, kFiveTables},
      {{"Obj_IsIntersected", IsIntersected, 1}, kFiveTables},
      {{"Obj_GetX", GetX, 1}, kFiveTables},
      {{"Obj_GetY", GetY, 1}, kFiveTables},
      {{"Obj_GetSpeed", GetSpeed, 1}, kFiveTables},
      {{"Obj_GetAngle", GetAngle, 1}, kFiveTables},
      {{"ObjShot_FadeDelete", FadeDelete, 1}, kFiveTables},
      {{"ObjShot_SetDelay", SetDelay, 2}, kFiveTables},
      {{"ObjShot_SetBombResist", SetBombResist, 2}, kFiveTables},
      {{"ObjShot_SetGraphic", SetGraphic, 2}, kFiveTables},
      {{"ObjShot_ToItem", ToItem, 2}, kToItemTables},
      {{"ObjShot_SetDamage", SetDamage, 2}, kSpellAndPlayer},
      {{"ObjShot_SetPenetration", SetPenetration, 2}, kSpellAndPlayer},
      {{"ObjLaser_SetLength", LaserSetLength, 2}, kFiveTables},
      {{"ObjLaser_SetWidth", LaserSetWidth, 2}, kFiveTables},
      {{"ObjLaser_SetSource", LaserSetSource, 2}, kFiveTables},
      {{"ObjLaser_GetEndX", LaserGetEndX, 1}, kFiveTables},
      {{"ObjLaser_GetEndY", LaserGetEndY, 1}, kFiveTables},
      {{"ObjLaser_GetLength", LaserGetLength, 1}, kFiveTables},
      {{"ObjLaser_GetWidth", LaserGetWidth, 1}, kFiveTables},
      {{"ObjSinuateLaser_SetLength", CurvingSetLength, 2}, kFiveTables},
      {{"ObjSinuateLaser_SetWidth", CurvingSetWidth, 2}, kFiveTables},
  };
  return rows;
}

}  // namespace stg
