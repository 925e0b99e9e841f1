#pragma once
// The bodies of every table's Obj_Create and Obj_Delete.
//
// Obj_Create: kinds 2, 3 and 4 make a CSTGObjShot, CSTGObjLaser or CSTGObjSinuatableLaser added to
// the shot manager on the caller's side and owner; kind 5 a CSTGObjEffect and kind 6 (where the table
// allows it) a CSTGObjSpell, added to the effect manager under a running id that is appended to the
// caller's list of created effect ids (deleted with the caller). The new id, or -1 for another kind,
// a refused shot, a manager at its limit (nothing is made then) or a missing manager.
//
// Obj_Delete. A shot, laser or curving laser (kinds 2-4) that is not dying
// yet starts dying with fade alpha 0 and fade timer 60, so its next update removes it without a
// visible fade; an effect or spell object (kinds 5 and 6, a CSTGObjEffect) leaves the caller's list of created effect
// ids (its first occurrence, when it is there) and is deleted from the effect manager by id. Any
// other id, or an id whose manager is missing, changes nothing.
#include <cstdint>
#include <vector>

namespace stg {

enum class DeletableShots {
  kAny,          // every shot object (shot and spell tables: script shots included)
  kObjectsOnly,  // only CSTGObjShot, CSTGObjLaser and CSTGObjSinuatableLaser (player, enemy, stage)
};

struct ObjectCreationRule {
  int32_t side;                // of the shot objects
  int32_t shotOwner;           // of kinds 2 and 3
  int32_t sinuateLaserOwner;   // of kind 4
  bool shotsAllowed = true;    // false: kinds 2-4 answer -1 (the player's state, a shot ban)
  bool spellObjects = false;   // kind 6 is made (the spell table)
};

int32_t CreateScriptObject(int32_t kind, const ObjectCreationRule& rule, std::vector<int32_t>& createdEffects);
void DeleteScriptObject(int32_t id, std::vector<int32_t>& createdEffects, DeletableShots shots);

}  // namespace stg
