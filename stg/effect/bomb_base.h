#pragma once
// Base of the running bomb: the built-in players' bombs and the player's spell-card script object.
// It lives in the effect manager under the fixed id CSTGTaskEffect::kBombId (65538) while it runs;
// the rest of the play tests for a bomb by looking that id up.
//
// Construction leaves every field as a bomb starts: alpha 255, the collision and auto-delete bytes
// 1, kind 5, work and render layer 3, speed and angle 0, frame counter 0, no delete request and the
// cut-in hold flag 0. Work and Render do nothing here.
//
// Destruction ends the player's cut-in (the first effect under CSTGTaskEffect::kPlayerCutInId), so
// a cut-in still holding the game releases it; then, as every effect, the id-table entry is cleared.
// A derived bomb's own destructor (its images, its background dimming) runs before this.
#include <cstdint>

#include "stg/effect/effect_base.h"

class CSTGBombBase : public CSTGEffectBase {
 public:
  CSTGBombBase() = default;
  ~CSTGBombBase() override;

  void Work() override {}
  void Render() override {}

  // 1 while the player's cut-in holds the game (its first 48 frames): the cut-in sets and clears
  // it; the magic circle does not move while it is set. The bombs themselves never read it.
  int32_t cutInHold = 0;
};
