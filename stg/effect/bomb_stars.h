#pragma once
// The stars of the second character's first player type's bombs: a coloured star of
// "img\Bomb2A.png" that flies along its direction spinning, hurts within 32 x its size on every
// second frame, and ends once it is more than 100 pixels outside the play field. CSTGBomb2A1_Star
// starts almost still and accelerates (x1.1 per frame, up to 8); CSTGBomb2A2_Star flies at 2.
//
// The starting spin angle comes from a generator of the stars' own, never seeded, so the play's
// random stream is untouched (the spin angle only affects drawing). Register each with a running id.
#include <cstdint>

#include "stg/effect/effect_base.h"

class CSTGBombStarBase : public CSTGEffectBase {
 public:
  void Work() override;
  void Render() override;

  float direction;     // degrees
  float size;          // drawing scale; the damage radius is 32 x size
  float spinSpeed;     // degrees per frame
  float spinAngle;     // degrees
  uint32_t colour;     // ARGB

 protected:
  CSTGBombStarBase(float x, float y, float direction, float size, float spinSpeed, uint32_t colour,
                   float startSpeed, bool accelerates);

 private:
  bool accelerates_;
};

class CSTGBomb2A1_Star : public CSTGBombStarBase {
 public:
  CSTGBomb2A1_Star(float x, float y, float direction, float size, float spinSpeed, uint32_t colour);
};

class CSTGBomb2A2_Star : public CSTGBombStarBase {
 public:
  CSTGBomb2A2_Star(float x, float y, float direction, float size, float spinSpeed, uint32_t colour);
};

namespace stg {

// The stars' own generator: x = x * 214013 + 2531011 (mod 2^32) from x = 1, each value
// (x >> 16) & 0x7FFF. The stars share one that is never seeded and serves nothing else.
class StarSpinRandom {
 public:
  int32_t Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int32_t>((state_ >> 16) & 0x7FFFu);
  }

 private:
  uint32_t state_ = 1;
};

}  // namespace stg
