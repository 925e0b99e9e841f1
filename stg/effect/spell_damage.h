#pragma once
// Damage shapes of the player's side (collision side 2) for this frame, which hurt enemies and wear
// down enemy bullets, owned by an effect: the bombs and their pieces register them anew each frame
// under their own effect id. Without a collision registry nothing is registered.
#include <cstdint>

namespace stg {

void AddSpellDamageCircle(int32_t ownerEffectId, float x, float y, float r, double damage);
// halfWidth: the distance from the segment that still hurts.
void AddSpellDamageLine(int32_t ownerEffectId, float x1, float y1, float x2, float y2, float halfWidth,
                        double damage);

}  // namespace stg
