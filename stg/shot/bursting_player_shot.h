#pragma once
// The second character's focused shot: it flies up fast, survives its first hit, and bursts on the
// second into a wide, short-lived flash that slows down and stretches upward.
#include <cstdint>

#include "stg/shot/shot_base.h"

class CSTGShot103 : public CSTGShotBase {
 public:
  CSTGShot103(float x, float y);

  void Work() override;
  void Render() override;

  float scaleX = 2.0f;
  float scaleY = 2.0f;
  int32_t exploding = 0;
};
