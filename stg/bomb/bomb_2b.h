#pragma once
// The bombs of TOVELA_B (the second character's second player type): beams of "img\Bomb2B.png" from
// the player, who carries them along; both play sound 7 at frame 48, when the cut-in's hold ends,
// and from frame 49 on hurt along their beams and pull every item to the player. They draw their
// beams from their own sprite batch. Add them under CSTGTaskEffect::kBombId.
//
// CSTGBomb2B1 (slow movement held): seven beams fanning upwards (246 to 294 degrees), 800 pixels
// long and hurting within 128 of their line (1.8 a frame); they fade to black between frames 300 and
// 360 and hurt until frame 359. It lasts 409 frames with 408 of invincibility.
// CSTGBomb2B2: three beams 120 degrees apart, 600 pixels long and hurting within 36 (each line
// registered twice: 6.0 a frame), turning ever faster, fading from frame 301. It lasts 349 frames
// with 348 of invincibility.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/sprite_list.h"
#include "stg/effect/bomb_base.h"

class CSTGBombBeamsBase : public CSTGBombBase {
 public:
  struct Beam {
    float angle;      // degrees
    uint32_t colour;  // ARGB
  };

  ~CSTGBombBeamsBase() override;
  void Render() override;

  std::vector<Beam> beams;

 protected:
  struct BeamLook {
    int32_t dstLeft, dstTop, dstRight, dstBottom;  // the beam's quad about its foot
    float footOffsetX, footOffsetY;                // added to the bomb's position (CSTGBomb2B1)
    float footBack;                                // pixels back along the beam (CSTGBomb2B2)
  };
  // Dims the stage background, loads the image, makes the batch, sets the beams and takes the
  // player's position ((0, 0) without a player).
  CSTGBombBeamsBase(std::vector<Beam> startBeams, int32_t invincibility, BeamLook look);
  // Follows the player, when there is one.
  void FollowPlayer();
  // The starting colour of beam i with red, green and blue times f, opaque.
  uint32_t FadedColour(size_t i, float f) const;

 private:
  std::vector<uint32_t> startColours_;
  std::unique_ptr<CSpriteList> batch_;
  BeamLook look_;
};

class CSTGBomb2B1 : public CSTGBombBeamsBase {
 public:
  CSTGBomb2B1();
  void Work() override;
};

class CSTGBomb2B2 : public CSTGBombBeamsBase {
 public:
  CSTGBomb2B2();
  void Work() override;
};
