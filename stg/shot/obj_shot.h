#pragma once
// The script-controllable bullet (Obj_Create with OBJ_SHOT) and the three plain enemy bullets of the
// CreateShot builtins. They differ from CSTGShotType01 in their deletion (only with auto-delete, at
// the manager's clip rectangle; a player- or spell-side shot vanishes at once when its life runs out),
// their registration by side and the collide flag, and their drawing with the object alpha.
#include <cstdint>

#include "stg/shot/shot_type01.h"

namespace stg {

// Speed or velocity plus acceleration, held at the maximum once it passes it in the acceleration's
// direction. Inline: the bullets' frames call it once or twice each.
inline float Accelerate(float value, float acceleration, float maximum) {
  value += acceleration;
  if ((acceleration < 0.0f && value < maximum) || (acceleration > 0.0f && value > maximum)) value = maximum;
  return value;
}

}  // namespace stg

class CSTGObjShot : public CSTGShotType01 {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this); }
  CSTGObjShot();

  void Work() override;
  void Render() override;
  int32_t UpdateDeletion() override;

 protected:
  // The collision shapes of the frame by side, only while the collide flag is 1.
  void RegisterBySide();
  // The constructor arguments every plain bullet has.
  void Place(float x, float y, float speed, float angle, int32_t delay, int32_t life);
  // The graphic, the bullet's side and, under the manager's direction type PLAYER, the angle aimed at the player.
  void FinishConstruction(int32_t code);
};

// CreateShot01: a straight bullet.
class CSTGShot301 : public CSTGObjShot {
 public:
  CSTGShot301(float x, float y, float speed, float angle, int32_t graphic, int32_t delay, int32_t life);
};

// CreateShot02: a straight bullet whose speed changes by the acceleration up or down to the maximum.
class CSTGShot311 : public CSTGObjShot {
 public:
  CSTGShot311(float x, float y, float speed, float angle, float acceleration, float maximumSpeed, int32_t graphic,
              int32_t delay, int32_t life);
  void Work() override;

  float acceleration = 0.0f;
  float maximumSpeed = 0.0f;
};

// CreateShot11 and CreateShot12: a bullet moved by its velocity, which the acceleration changes up or
// down to the maximum on each axis; its angle follows the velocity.
class CSTGShot321 : public CSTGObjShot {
 public:
  CSTGShot321(float x, float y, float velocityX, float velocityY, float accelerationX, float accelerationY,
              float maximumX, float maximumY, int32_t graphic, int32_t delay, int32_t life);
  void Work() override;

  float velocityX = 0.0f;
  float velocityY = 0.0f;
  float accelerationX = 0.0f;
  float accelerationY = 0.0f;
  float maximumX = 0.0f;
  float maximumY = 0.0f;
};
