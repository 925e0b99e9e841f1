#pragma once
// What an enemy script's CreateItem makes: an extra life (kind 0), a bomb (1) or a point item (2) at
// the position truncated to integers, handed to the item manager. Any other kind, or no item
// manager, makes nothing.
#include <cstdint>

namespace stg {

// True when an item was made.
bool CreateItemOfKind(int32_t kind, double x, double y);

}  // namespace stg
