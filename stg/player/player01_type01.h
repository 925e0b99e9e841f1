#pragma once
// Built-in player type 0, the first character's homing type: a wide spread of straight shots with
// homing shots from the options, or, focused, a narrow spread with fast-growing homing shots. Its
// bombs follow the player: chasing spheres, or (focused) spheres that turn on enemies.
#include "stg/player/builtin_player.h"

class CSTGPlayer01Type01 : public CSTGBuiltinPlayer {
 public:
  CSTGPlayer01Type01();

  void ResetPosition() override;
  void SpellA() override;
  void SpellB() override;

 protected:
  void Fire(bool focused) override;
};
