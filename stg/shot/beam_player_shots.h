#pragma once
// The second character's beams: an 800-pixel line straight up from where it was fired. The focused
// beam lives 12 frames, hurting on every third and dimming as it goes; the options' beam lives one
// frame at the brightness it was given.
#include <cstdint>

#include "stg/shot/shot_base.h"

class CSTGShot121 : public CSTGShotBase {
 public:
  CSTGShot121(float x, float y);

  void Work() override;
  void Render() override;

  int32_t brightness = 128;

 protected:
  // The beam's segment for this frame.
  void RegisterBeam();
};

class CSTGShot122 : public CSTGShot121 {
 public:
  CSTGShot122(float x, float y, int32_t brightness);

  void Work() override;
};
