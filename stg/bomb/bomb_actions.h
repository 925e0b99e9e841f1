#pragma once
// What the built-in bombs do to the play each frame besides hurting: pull every item to the player,
// play a system sound, spawn a piece.
#include <cstdint>
#include <memory>
#include <utility>

#include "stg/effect/effect_manager.h"

namespace stg::bomb {

// Every item flies to the player, while there is a player and an item manager.
void CollectItemsToPlayer();
void PlaySound(int32_t id);
// Makes the piece and adds it under a running id, only while the effect manager exists (its
// constructor may draw from the play's generator).
template <class Piece, class... Args>
void AddPiece(Args&&... args) {
  if (CSTGTaskEffect* effects = GetSTGTaskEffect())
    effects->AddEffect(std::make_unique<Piece>(std::forward<Args>(args)...), 0);
}

}  // namespace stg::bomb
