#pragma once
// The built-in players' plain shot: a sprite of "img\Shot.png" flying straight, drawn at its
// brightness. It survives up to 100 pixels beyond the screen and ends on its first hit.
#include <cstdint>

#include "stg/shot/shot_base.h"

class CSTGShot001 : public CSTGShotBase {
 public:
  CSTGShot001(int32_t left, int32_t top, int32_t right, int32_t bottom, float x, float y, float speed, float angle,
              int32_t brightness, double damage);

  void Work() override;
  void Render() override;
};
