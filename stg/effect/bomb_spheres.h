#pragma once
// The spheres of the first character's first player type's bombs: coloured glowing balls drawn
// additively from the sphere image, which swell to 0.75 and then pulse between 0.7 and 0.75, hurt
// what they touch and end in a CSTGBomb1A_Explosion (with the explosion sound).
//
// CSTGBomb1A1_Sphere1 chases the nearest enemy (the player when there is none), turning ever faster
// after its 60th frame, and explodes at the end of its lifetime or as soon as its damage shape hits
// an enemy (the collision registry calls Delete on the shape's owner). CSTGBomb1A2_Sphere1 flies
// out, slows to a stop, turns back at its 45th frame and explodes at its 90th; touching an enemy
// does not stop it.
//
// The constructors draw red, green and blue (in that order) from the play's generator. Register
// each with a running id (see effect_base.h).
#include <cstdint>

#include "stg/effect/effect_base.h"

class CSTGBombSphereBase : public CSTGEffectBase {
 public:
  void Render() override;

  float speed = 0.0f;
  float turnRate = 2.5f;
  float travelAngle = 0.0f;  // degrees
  float scale = 0.0f;
  float scaleGrowth = 0.02f;
  float colourFactor = 1.0f;
  int32_t red = 0, green = 0, blue = 0;

 protected:
  CSTGBombSphereBase(float x, float y, float travelAngle, float speed);
  // Along the travel angle by the speed.
  void Move();
  // Grows by the growth; the growth turns down above 0.75 and up below 0.7.
  void Pulse();
  // Makes the explosion at the sphere, plays its sound and ends the sphere: the caller returns at
  // once.
  void Explode();
};

class CSTGBomb1A1_Sphere1 : public CSTGBombSphereBase {
 public:
  // lifetime: the frame at which it explodes.
  CSTGBomb1A1_Sphere1(float x, float y, float travelAngle, int32_t lifetime);
  void Work() override;
  // Its damage shape hit an enemy: it explodes (and is destroyed).
  void Delete() override;

  float targetAngle = 0.0f;
  int32_t lifetime;
};

class CSTGBomb1A2_Sphere1 : public CSTGBombSphereBase {
 public:
  CSTGBomb1A2_Sphere1(float x, float y, float travelAngle);
  void Work() override;
};
