#pragma once
// The graphic-carrying shot: a graphic code (a built-in graphic of "img\Shot.png" or a shot-data
// record), the delay flash colour, the big-graphic flag and the colour factors copied from the shot
// manager at construction. Bullets, lasers and script shots derive from it.
#include <cstdint>

#include "framework/math/int_truncate.h"
#include "stg/effect/effect_colour.h"
#include "stg/shot/shot_base.h"

class CSpriteList;

class CSTGShotType01 : public CSTGShotBase {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this); }
  CSTGShotType01();

  // Moves, registers its circles whatever the side and the collide flag, and counts its frames.
  void Work() override;
  // The enemy rows without the object alpha, and the delay flash whatever the side.
  void Render() override;

  // A built-in code sets the cell, the delay colour and the big flag; any other code selects a
  // record of the user table (its spin drawn when both range ends differ from 0). The code is kept
  // as given.
  void SetGraphic(int32_t code);
  // The record branch on the player table, the id kept in 1-255; neither the code nor the big flag
  // is stored.
  void SetPlayerGraphic(int32_t id);

  // The angle from this shot to the player (pi taken as 3.14), in [0, 360); 90 without a player.
  float GetAngleToPlayer() const;

  uint32_t delayColour = 0;
  int32_t bigGraphic = 0;
  float factorRed = 1.0f;
  float factorGreen = 1.0f;
  float factorBlue = 1.0f;

 protected:
  // The delay flash (while the delay runs) in the built-in additive batch.
  void AddDelayFlash() const;
  // One quad of the shot's own rectangle at its position, scale 1.
  void AddOwnQuad(CSpriteList* batch, float roll, uint32_t colour);
  // The built-in or user batch for an enemy-side shot, and its roll.
  CSpriteList* EnemyBatch(bool additive) const;
  float GraphicRoll() const;
  // An ARGB word of four real components, each truncated to an integer and kept to its low byte.
  // Inline: lasers pack one per trail point.
  static uint32_t PackColour(float alpha, float red, float green, float blue) {
    return stg::ColourByte(alpha) << 24 | stg::ColourByte(red) << 16 | stg::ColourByte(green) << 8 |
           stg::ColourByte(blue);
  }

 private:
  void UseRecord(const CSTGShotDataRecord& record);
  CAngleCosSin roll_;  // of the roll of the shot's own quad
};
