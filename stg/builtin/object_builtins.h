#pragma once
// The object rows scripts drive their objects with by id: Obj_ (position, movement, alpha, automatic
// deletion, collision flags, the deleted and intersected questions), ObjShot_ (fading, delay, bomb
// resistance, graphic, damage, penetration, bonus item), ObjLaser_ and ObjSinuateLaser_. An id that
// names nothing of the needed class makes a row do nothing and answer its not-found result.
#include <utility>

#include "stg/builtin/builtin_tables.h"

class CSTGObjLaser;

namespace stg {

// The Obj_ rows in the five game tables but the event table; ObjShot_ToItem in the enemy, player,
// shot and stage tables; ObjShot_SetDamage and ObjShot_SetPenetration in the spell and player tables.
const SharedRows& ObjectRows();

// The far end of a straight laser: from its origin along its angle (degrees) by its length.
std::pair<double, double> LaserEndPoint(const CSTGObjLaser& laser);

}  // namespace stg
