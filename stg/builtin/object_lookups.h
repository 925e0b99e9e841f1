#pragma once
// The checked lookups of the object builtins: the object behind a script id when it is of the class a
// row needs (derived classes included), else null. Every lookup finds nothing without its manager.
#include <cstdint>

class CSTGObjEffect;
class CSTGObjLaser;
class CSTGObjSinuatableLaser;
class CSTGObjSpell;
class CSTGShotBase;
class CSTGShotType01;

namespace stg {

// Any shot, laser or curving laser registered in the shot range (257..0x9FFFF), whatever its class.
CSTGShotBase* FindShotEntry(int32_t id);
// A shot of kind 2, 3 or 4 whose class is its kind's: CSTGObjShot, CSTGObjLaser, CSTGObjSinuatableLaser.
CSTGShotType01* FindScriptShot(int32_t id);
// A straight laser in the shot range (the timed and moving lasers derive from it).
CSTGObjLaser* FindLaser(int32_t id);
// A curving laser in the shot range.
CSTGObjSinuatableLaser* FindCurvingLaser(int32_t id);
// An effect object (spell objects included) under a running effect id.
CSTGObjEffect* FindEffectObject(int32_t id);
// A spell object under a running effect id.
CSTGObjSpell* FindSpellObject(int32_t id);

}  // namespace stg
