#pragma once
// The second character's missiles: they speed up as they fly, survive their first hit, and burst on
// the second into a fading explosion that flies off at a random angle upward and hurts everything
// within its radius (64 pixels; the second kind 48 pixels, every other frame).
#include <cstdint>

#include "stg/shot/shot_base.h"

class CSTGShot111 : public CSTGShotBase {
 public:
  CSTGShot111(float x, float y);

  // What the two kinds differ in.
  struct Kind {
    float burstSpeed;
    float burstRadius;
    bool burstEveryOtherFrame;
    float scale;  // while flying
    SourceRect burstRect;
    float burstScaleBase;
  };

  void Work() override;
  void Render() override;

  int32_t exploding = 0;
  int32_t brightness = 255;

 protected:
  CSTGShot111(float x, float y, float speed, const Kind& kind);
  // The frame from the removal test on.
  void Fly();

 private:
  const Kind& kind_;
};

class CSTGShot112 : public CSTGShot111 {
 public:
  CSTGShot112(float x, float y, float angle);

  void Work() override;
};
