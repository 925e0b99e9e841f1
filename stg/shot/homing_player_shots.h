#pragma once
// The homing shots of the first character's options. From their second frame they aim at the first
// enemy on or near the field (none: they fly on), turning towards it by as many degrees as their age
// the short way round, and lock onto it from their twentieth frame. They spin as they fly; the second
// kind grows faster, up to 15 pixels per frame.
#include <cstdint>

#include "stg/shot/shot_base.h"

class CSTGShot101 : public CSTGShotBase {
 public:
  CSTGShot101(float x, float y, float speed, float angle, double damage);

  void Work() override;
  void Render() override;

  float targetAngle = 0.0f;
  float spin = 0.0f;  // degrees

 protected:
  // Called right after the move (the second kind speeds up there).
  virtual void AfterMove() {}
};

class CSTGShot102 : public CSTGShot101 {
 public:
  CSTGShot102(float x, float y, float speed, float angle, double damage);

  void Render() override;

 protected:
  void AfterMove() override;
};
