#pragma once
// The bombs' explosions: a coloured ring of "img\Effect.png" that grows by 0.3 and fades out over 60
// frames, hurting all the while, and is gone on its 61st frame. CSTGBomb1A_Explosion is where a
// sphere ends (radius 128, damage 4.0, drawn flat); CSTGBomb1B2_Explosion falls at a random point
// of the play field (radius 64, damage 3.0, turned by its two angles).
//
// Random draws, from the play's generator in the constructor: the 1B2 explosion's x then y, then
// for both the two angles, then red, green and blue. Register each with a running id.
#include <cstdint>

#include "stg/effect/effect_base.h"

class CSTGBombExplosionBase : public CSTGEffectBase {
 public:
  void Work() override;

  float angles[2] = {0.0f, 0.0f};  // degrees, each 0 to 360
  float scale = 0.0f;
  float fade = 1.0f;  // 1 to 0
  int32_t red = 0, green = 0, blue = 0;

 protected:
  CSTGBombExplosionBase(float radius, double damage);
  // Draws the two angles and the colour (the position is set before).
  void DrawRandomLook();
  // The ring at its scale and fade, turned by (yaw, pitch).
  void DrawRing(float yaw, float pitch) const;

 private:
  float radius_;
  double damage_;
};

class CSTGBomb1A_Explosion : public CSTGBombExplosionBase {
 public:
  CSTGBomb1A_Explosion(float x, float y);
  void Render() override;
};

class CSTGBomb1B2_Explosion : public CSTGBombExplosionBase {
 public:
  CSTGBomb1B2_Explosion();
  void Render() override;
};
