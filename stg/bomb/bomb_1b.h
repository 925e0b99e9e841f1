#pragma once
// The bombs of SERAN_B (the first character's second player type), at the place of bombing; both
// last 241 frames with 240 of invincibility and play sound 4 at frame 48, when the cut-in's hold
// ends. Add them under CSTGTaskEffect::kBombId.
//
// CSTGBomb1B1 (slow movement held): three rings of "img\Bomb1B1.png" turning about the place, each
// hurting within its radius (scale x 128) from frame 49; they grow (the middle one from nothing)
// until frame 167 and fade from frame 181.
// CSTGBomb1B2: four seals 255 pixels around the place at frame 48 (below and above in blue, right
// and left in red) and a rain of explosions over the field every 5 frames from 80 to 135 (sound 9
// with every other one); the bomb itself draws nothing.
// Both pull every item to the player from frame 49 on.
#include <cstdint>

#include "stg/effect/bomb_base.h"

class CSTGBomb1B1 : public CSTGBombBase {
 public:
  struct Ring {
    int32_t brightness;
    float scale;
    float scaleStep;
    float angle;  // degrees
    float spin;   // degrees per frame
  };

  CSTGBomb1B1(float x, float y);
  void Work() override;
  void Render() override;

  Ring rings[3];
};

class CSTGBomb1B2 : public CSTGBombBase {
 public:
  CSTGBomb1B2(float x, float y);
  void Work() override;
};
