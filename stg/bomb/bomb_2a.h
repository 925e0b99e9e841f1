#pragma once
// The bombs of TOVELA_A (the second character's first player type): stars of "img\Bomb2A.png";
// both play sound 5 at frame 48, when the cut-in's hold ends, and draw nothing themselves. Add them
// under CSTGTaskEffect::kBombId.
//
// CSTGBomb2A1 (slow movement held): a stream of accelerating stars from the player, upwards within
// 20 degrees, every 3 frames from 51 to 177 (sound 6 every 12th frame), each of a random spin,
// size and colour; it pulls every item to the player in those frames and lasts 301 frames with 300
// of invincibility.
// CSTGBomb2A2: a burst of 24 stars at frame 48, three of sizes 1.2, 2.4 and 3.6 about each of the
// eight directions 0, 45 ... 315 (15 degrees either way); it pulls every item to the player from
// frame 49 on and lasts 241 frames with 240 of invincibility.
#include "stg/effect/bomb_base.h"

class CSTGBomb2A1 : public CSTGBombBase {
 public:
  // (x, y): the player's position when bombing; the bomb moves to the player's at each spawn.
  CSTGBomb2A1(float x, float y);
  void Work() override;
};

class CSTGBomb2A2 : public CSTGBombBase {
 public:
  CSTGBomb2A2(float x, float y);
  void Work() override;
};
