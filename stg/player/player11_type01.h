#pragma once
// Built-in player type 10, the second character's missile type: every fourth frame a three-way burst,
// with missiles from between the options when focused, or alternating small missiles from the
// options. Its bombs: a star burst around the player, or (focused) a stream of stars that follows it.
#include "stg/player/builtin_player.h"

class CSTGPlayer11Type01 : public CSTGBuiltinPlayer {
 public:
  CSTGPlayer11Type01();

  void SpellA() override;
  void SpellB() override;

 protected:
  void Fire(bool focused) override;
};
