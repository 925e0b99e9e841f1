#pragma once
// The shot a player script fires (CreatePlayerShot01): a graphic of the player shot-data table, with
// its spin and animation, flying straight with a damage and a number of hits it survives.
#include <cstdint>

#include "stg/shot/shot_base.h"

class CSTGPlayerShot01 : public CSTGShotBase {
 public:
  // The graphic id selects player record 1-255 (kept in that range).
  CSTGPlayerShot01(float x, float y, float speed, float angle, double damage, int32_t life, int32_t graphicId);

  void Work() override;
  void Render() override;
};
