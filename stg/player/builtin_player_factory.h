#pragma once
// The built-in player of a type number (0, 1, 10, 11), made for the stage start; null for any other
// number.
#include <cstdint>

class CSTGPlayerBase;

CSTGPlayerBase* CreateBuiltinPlayer(int32_t type);
