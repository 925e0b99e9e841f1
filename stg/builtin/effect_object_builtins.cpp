/*
 * Lets scripts shape effect objects by id, give spell objects damage shapes and test two objects
 * for contact. The effect and damage natives share one pattern: look the id up, forward the
 * converted arguments when an object is found, and answer with a flag. CollisionObjObj only
 * unwraps its arguments for CollideObjects, which other C++ code can call too and which picks the
 * geometry by the kinds of the pair. No object pointer is kept between calls, so each call looks
 * its ids up anew.
 */
#include "stg/builtin/effect_object_builtins.h"

#include <algorithm>
#include <cstdlib>

#include "stg/builtin/builtin_values.h"
#include "stg/builtin/object_builtins.h"
#include "stg/builtin/object_ids.h"
#include "stg/builtin/object_lookups.h"
#include "stg/effect/obj_effect.h"
#include "stg/hit/hit_geometry.h"
#include "stg/object_count.h"
#include "stg/hit/task_hit.h"
#include "stg/shot/obj_laser.h"

namespace stg {

namespace {

using builtin::ArgFlag;
using builtin::ArgFloat;
using builtin::ArgInt;
using builtin::ArgReal;
using builtin::ArgText;
using builtin::ReturnFlag;
using script::script_machine;
using script::script_value;

// Null when no effect is found for the id. Each native tests for this, so a wrong id gives the
// script false instead of an error.
CSTGObjEffect* Effect(const script_value& id) { return FindEffectObject(ArgInt(id)); }

script_value* SetTexture(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjEffect* effect = Effect(a[0]);
  // Unlike the plain setters, this flag also depends on the call itself: it is false when the
  // effect exists but SetTexture returns null.
  return ReturnFlag(r, m, effect != nullptr && effect->SetTexture(ArgText(a[1])) != nullptr);
}
script_value* SetRenderState(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjEffect* effect = Effect(a[0]);
  if (effect != nullptr) effect->SetRenderState(ArgInt(a[1]));
  return ReturnFlag(r, m, effect != nullptr);
}
script_value* SetPrimitiveType(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjEffect* effect = Effect(a[0]);
  if (effect != nullptr) effect->SetPrimitiveType(ArgInt(a[1]));
  return ReturnFlag(r, m, effect != nullptr);
}
script_value* SetScale(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjEffect* effect = Effect(a[0]);
  if (effect != nullptr) effect->SetScale(ArgFloat(a[1]), ArgFloat(a[2]));
  return ReturnFlag(r, m, effect != nullptr);
}
script_value* SetAngle(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjEffect* effect = Effect(a[0]);
  if (effect != nullptr) effect->SetAngle(ArgFloat(a[1]), ArgFloat(a[2]), ArgFloat(a[3]));
  return ReturnFlag(r, m, effect != nullptr);
}
script_value* SetLayer(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjEffect* effect = Effect(a[0]);
  if (effect != nullptr) effect->SetRenderLayer(ArgInt(a[1]));
  return ReturnFlag(r, m, effect != nullptr);
}
// The new size is put to Recount before the mesh is touched. The flag tells only whether the
// effect was found, so a refused count still answers true.
script_value* CreateVertex(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjEffect* effect = Effect(a[0]);
  // Past the play's memory line the mesh stays as it was.
  if (effect != nullptr && stg::Recount(*effect, CSTGObjEffect::CountedBytesWith(ArgInt(a[1]))))
    effect->CreateVertex(ArgInt(a[1]));
  return ReturnFlag(r, m, effect != nullptr);
}
script_value* ResizeVertexCount(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjEffect* effect = Effect(a[0]);
  // Same order as in CreateVertex: the memory count has to accept the new size before the vertices
  // are resized, or the limit would be noticed too late.
  if (effect != nullptr && stg::Recount(*effect, CSTGObjEffect::CountedBytesWith(ArgInt(a[1]))))
    effect->ResizeVertexCount(ArgInt(a[1]));
  return ReturnFlag(r, m, effect != nullptr);
}
script_value* SetVertexXY(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjEffect* effect = Effect(a[0]);
  if (effect != nullptr) effect->SetVertexXY(ArgInt(a[1]), ArgFloat(a[2]), ArgFloat(a[3]));
  return ReturnFlag(r, m, effect != nullptr);
}
script_value* SetVertexUV(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjEffect* effect = Effect(a[0]);
  // Texture coordinates are truncated to whole numbers, while SetVertexXY keeps fractions: 12.7
  // becomes 12 here.
  if (effect != nullptr) effect->SetVertexUV(ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3]));
  return ReturnFlag(r, m, effect != nullptr);
}
script_value* SetVertexColor(script_value* r, script_machine* m, int, script_value* a) {
  CSTGObjEffect* effect = Effect(a[0]);
  if (effect != nullptr)
    effect->SetVertexColor(ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3]), ArgInt(a[4]), ArgInt(a[5]));
  return ReturnFlag(r, m, effect != nullptr);
}

// The damage shapes need the collision manager, which the spell object registers them with.
CSTGObjSpell* SpellWithCollision(const script_value& id) {
  // The manager is tested first, so without one both damage rows answer false even for a valid
  // spell id, and they never reach the Add calls.
  return GetSTGTaskHit() != nullptr ? FindSpellObject(ArgInt(id)) : nullptr;
}
script_value* SetIntersectionCircle(script_value* r, script_machine* m, int, script_value* a) {
  const CSTGObjSpell* spell = SpellWithCollision(a[0]);
  if (spell != nullptr)
    spell->AddDamageCircle(ArgFloat(a[1]), ArgFloat(a[2]), ArgFloat(a[3]), ArgReal(a[4]), ArgFlag(a[5]) ? 1 : 0);
  return ReturnFlag(r, m, spell != nullptr);
}
script_value* SetIntersectionLine(script_value* r, script_machine* m, int, script_value* a) {
  const CSTGObjSpell* spell = SpellWithCollision(a[0]);
  if (spell != nullptr)
    spell->AddDamageLine(ArgFloat(a[1]), ArgFloat(a[2]), ArgFloat(a[3]), ArgFloat(a[4]), ArgFloat(a[5]),
                         ArgReal(a[6]), ArgFlag(a[7]) ? 1 : 0);
  return ReturnFlag(r, m, spell != nullptr);
}

// ---- Object against object.

// The graphic rectangle's sides, measured in 64 bits so that no coordinate pair overflows.
int64_t RectWidth(const CSTGShotBase& shot) { return std::llabs(int64_t{shot.rect.right} - shot.rect.left); }
// The absolute value keeps a rectangle with swapped sides usable: top 16 and bottom 0 still give a
// height of 16.
int64_t RectHeight(const CSTGShotBase& shot) { return std::llabs(int64_t{shot.rect.bottom} - shot.rect.top); }

// Half the shorter side less 2, but at least 2, so a small graphic can still be hit. A 30 by 24
// rectangle gives min(15, 12) - 2 = 10; a 6 by 6 one gives 3 - 2 = 1, raised to 2.
int64_t BulletRadius(const CSTGShotBase& shot) {
  return std::max<int64_t>(std::min(RectWidth(shot) / 2, RectHeight(shot) / 2) - 2, 2);
}
// A tighter circle than the one used between bullets: the same 30 by 24 rectangle gives 24 / 3 - 3
// = 5 instead of 10. The floor is 3, which a 16 by 12 one meets, since 12 / 3 - 3 = 1.
int64_t BulletRadiusAgainstLaser(const CSTGShotBase& shot) {
  return std::max<int64_t>(std::min(RectWidth(shot), RectHeight(shot)) / 3 - 3, 3);
}

// A pair counts only once both delays have run down to 0 or below and the laser's growth has
// reached 1. The laser is then tested as a line from its position to its end point, with its
// width, against the bullet's circle.
bool BulletTouchesLaser(const CSTGShotBase& bullet, const CSTGObjLaser& laser) {
  if (bullet.delay > 0 || laser.delay > 0 || laser.growth < 1.0f) return false;
  const auto [endX, endY] = LaserEndPoint(laser);
  return IsIntersectedLineCircle(laser.x, laser.y, endX, endY, laser.width, bullet.x, bullet.y,
                                 static_cast<double>(BulletRadiusAgainstLaser(bullet)));
}

script_value* CollisionObjObj(script_value* r, script_machine* m, int, script_value* a) {
  return ReturnFlag(r, m, CollideObjects(ArgInt(a[0]), ArgInt(a[1])));
}

}  // namespace

// Answers false for whatever cannot be compared: an id without an object, a kind other than shot
// or laser, or an object still in its delay. Mixed pairs work in either order, as both branches
// pass the bullet first to BulletTouchesLaser.
bool CollideObjects(int32_t first, int32_t second) {
  const int32_t kind1 = GetObjectKind(first);
  const int32_t kind2 = GetObjectKind(second);
  if (kind1 == CSTGObjectBase::kKindNone || kind2 == CSTGObjectBase::kKindNone) return false;
  // Fetched only after both kinds are known, because the pointer is dereferenced without a null
  // test.
  const CSTGObjectBase* object1 = GetObjectById(first);
  // Only the first object's switch is read, so swapping the two ids can change the answer.
  if (object1->hitsObjects == 0) return false;
  constexpr int32_t kShot = CSTGObjectBase::kKindShot, kLaser = CSTGObjectBase::kKindLaser;
  if (kind1 == kShot && kind2 == kShot) {
    const CSTGShotBase* s1 = FindShotEntry(first);
    const CSTGShotBase* s2 = FindShotEntry(second);
    if (s1->delay > 0 || s2->delay > 0) return false;
    return IsIntersectedCircleCircle(s1->x, s1->y, static_cast<double>(BulletRadius(*s1)), s2->x, s2->y,
                                     static_cast<double>(BulletRadius(*s2)));
  }
  if (kind1 == kLaser && kind2 == kLaser) {
    const CSTGObjLaser* l1 = FindLaser(first);
    const CSTGObjLaser* l2 = FindLaser(second);
    // The growth test made for a bullet against a laser has no counterpart here; between two
    // lasers only the delays hold the contact back.
    if (l1 == nullptr || l2 == nullptr || l1->delay > 0 || l2->delay > 0) return false;
    const auto [x2, y2] = LaserEndPoint(*l1);
    const auto [x4, y4] = LaserEndPoint(*l2);
    return IsIntersectedLineLine(l1->x, l1->y, x2, y2, l1->width, l2->x, l2->y, x4, y4, l2->width);
  }
  if (kind1 == kShot && kind2 == kLaser) {
    const CSTGObjLaser* laser = FindLaser(second);
    return laser != nullptr && BulletTouchesLaser(*FindShotEntry(first), *laser);
  }
  if (kind1 == kLaser && kind2 == kShot) {
    const CSTGObjLaser* laser = FindLaser(first);
    return laser != nullptr && BulletTouchesLaser(*FindShotEntry(second), *laser);
  }
  return false;
}

const SharedRows& EffectObjectRows() {
  constexpr uint32_t kCollisionTables = kSpellTable | kEnemyTable | kPlayerTable;
  // The number in each row is its argument count, the id included, and must cover the highest
  // index its native reads: SetIntersectionLine reads up to a[7], hence 8. The damage rows stand
  // in the spell table alone.
  static const SharedRows rows = {
      {{"ObjEffect_SetTexture", SetTexture, 2}, kFiveTables},
      {{"ObjEffect_SetRenderState", SetRenderState, 2}, kFiveTables},
      {{"ObjEffect_SetPrimitiveType", SetPrimitiveType, 2}, kFiveTables},
      {{"ObjEffect_SetScale", SetScale, 3}, kFiveTables},
      {{"ObjEffect_SetAngle", SetAngle, 4}, kFiveTables},
      {{"ObjEffect_SetLayer", SetLayer, 2}, kFiveTables},
      {{"ObjEffect_CreateVertex", CreateVertex, 2}, kFiveTables},
      {{"ObjEffect_ResizeVertexCount", ResizeVertexCount, 2}, kFiveTables},
      {{"ObjEffect_SetVertexXY", SetVertexXY, 4}, kFiveTables},
      {{"ObjEffect_SetVertexUV", SetVertexUV, 4}, kFiveTables},
      {{"ObjEffect_SetVertexColor", SetVertexColor, 6}, kFiveTables},
      {{"ObjSpell_SetIntersecrionCircle", SetIntersectionCircle, 6}, kSpellTable},
      {{"ObjSpell_SetIntersecrionLine", SetIntersectionLine, 8}, kSpellTable},
      {{"Collision_Obj_Obj", CollisionObjObj, 2}, kCollisionTables},
  };
  return rows;
}

}  // namespace stg
