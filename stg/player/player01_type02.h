#pragma once
// Built-in player type 1, the first character's forward type: a five-way spread with needles from
// the options, or, focused, a three-way spread with shots that burst on their second hit. Its bombs
// stay where they start: seals with a rain of explosions, or (focused) turning rings.
#include "stg/player/builtin_player.h"

class CSTGPlayer01Type02 : public CSTGBuiltinPlayer {
 public:
  CSTGPlayer01Type02();

  void SpellA() override;
  void SpellB() override;

 protected:
  void Fire(bool focused) override;
};
