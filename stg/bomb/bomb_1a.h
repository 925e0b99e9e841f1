#pragma once
// The bombs of SERAN_A (the first character's first player type): spheres from the player.
// CSTGBomb1A1 (slow movement held) sends seven chasing spheres, one every 20 frames from frame 60,
// that all explode at frame 359, and lasts 361 frames with 360 of invincibility. CSTGBomb1A2 sends
// eight spheres out in a fan (270, 225 ... 315 degrees) every 5 frames from frame 50, which turn
// back and explode, and lasts 181 frames with 180 of invincibility. Both follow the player through
// pointers to its position, pull every item to it from frame 49 on, play sound 3 with each sphere
// and draw nothing themselves (the spheres draw with "img\Bomb1A.png", which the bomb loads). Add them
// under CSTGTaskEffect::kBombId.
#include "stg/effect/bomb_base.h"

class CSTGBomb1A1 : public CSTGBombBase {
 public:
  // The player's x and y: they must outlive the bomb (the play's teardown empties the effects
  // before it deletes the player).
  CSTGBomb1A1(const float* playerX, const float* playerY);
  void Work() override;

 private:
  const float* playerX_;
  const float* playerY_;
};

class CSTGBomb1A2 : public CSTGBombBase {
 public:
  CSTGBomb1A2(const float* playerX, const float* playerY);
  void Work() override;

 private:
  const float* playerX_;
  const float* playerY_;
};
