#pragma once
// What a script's object id denotes. Enemy ids 0..255 (0 the boss) are looked up in the enemy
// manager's id table, 257..0x9FFFF in the shot manager's, 0xA0001..0x13FFFF in the effect manager's;
// -1, 256 (ALL) and every other id denote nothing. Removed objects are never found: the managers keep
// their id tables clean.
#include <cstdint>

class CSTGObjectBase;

namespace stg {

// The object's kind (CSTGObjectBase::Kind), 0 when the id denotes nothing or its manager is missing.
int32_t GetObjectKind(int32_t id);
// The object, or null. Callers needing one class down-cast and treat a mismatch as not found.
CSTGObjectBase* GetObjectById(int32_t id);
// The built-in shot-graphic constants -65536..-65441 become the shot manager's codes -65535..-65440;
// every other value (NULL, user graphic ids, anything) is unchanged.
int32_t NormalizeShotGraphicId(int32_t id);

}  // namespace stg
