#pragma once
// Built-in player type 11, the second character's beam type: a three- or five-way burst every sixth
// frame, and beams through the whole volley: one long beam from the player when focused, else beams
// from both options that brighten over 64 frames, fade out after 300 and rest from 360 to 420. It
// fires nothing while its bomb runs. Its bombs are beams: a fan, or (focused) three spinning ones.
#include <cstdint>

#include "stg/player/builtin_player.h"

class CSTGPlayer11Type02 : public CSTGBuiltinPlayer {
 public:
  CSTGPlayer11Type02();

  void SpellA() override;
  void SpellB() override;

  // Frames since the options' beams started (-1 while no volley runs); back to 0 after 420.
  int32_t laserTimer = -1;

 protected:
  void Fire(bool focused) override;
  void AfterFiring() override;
};
