#pragma once
// The seals of the first character's second player type's normal bomb: a large square of
// "img\Bomb1B2.png" placed 255 pixels out from the place of bombing along its angle, turned to face
// it. From its 18th frame it hurts everything within 256 pixels; from its 26th it grows and fades,
// and it ends once faded out (about 125 frames after it was made). It draws no random number.
// Register each with a running id.
#include <cstdint>

#include "stg/effect/effect_base.h"

class CSTGBomb1B2_Square : public CSTGEffectBase {
 public:
  // (x, y): the place of bombing; angle in degrees; the colour bytes.
  CSTGBomb1B2_Square(float x, float y, float angle, int32_t red, int32_t green, int32_t blue);
  void Work() override;
  void Render() override;

  float scale = 2.0f;
  float fade = 1.0f;  // 1 to 0
  int32_t red, green, blue;
};
