/*
 * Turns a type number into a new object of the matching concrete class; it is allocated with new,
 * and the raw pointer leaves its ownership to the caller.
 */
#include "stg/player/builtin_player_factory.h"

#include "stg/player/player01_type01.h"
#include "stg/player/player01_type02.h"
#include "stg/player/player11_type01.h"
#include "stg/player/player11_type02.h"

CSTGPlayerBase* CreateBuiltinPlayer(int32_t type) {
  switch (type) {
    case 0:
      return new CSTGPlayer01Type01();
    case 1:
      return new CSTGPlayer01Type02();
    case 10:
      return new CSTGPlayer11Type01();
    case 11:
      return new CSTGPlayer11Type02();
    default:
      return nullptr;
  }
}
