#pragma once
// The sparks of the player's grazing (CSTGGrazes) and of shots hitting enemies (CSTGHitEffect): a
// streak from "img\Effect.png" flying off in a random direction while it shrinks through zero (it
// is drawn mirrored at the end), drawn additively in grey. A graze spark lives 22 frames and is
// drawn 21 times; a hit spark 12 and 11. Register each with a running id (see effect_base.h).
#include "stg/effect/effect_base.h"

class CSTGSparkBase : public CSTGEffectBase {
 public:
  void Work() override;
  void Render() override;

  float scale = 0.5f;
  float fade = 0.5f;
  float direction;  // degrees
  float sparkSpeed;  // pixels per frame

 protected:
  // Draws the direction (0 to 360), then the speed (minSpeed to maxSpeed) from the play's generator.
  CSTGSparkBase(float x, float y, double minSpeed, double maxSpeed, float shrink, int32_t lastFrame);

 private:
  float shrink_;       // scale lost per frame
  int32_t lastFrame_;  // the frame count after which it ends
};

class CSTGGrazes : public CSTGSparkBase {
 public:
  CSTGGrazes(float x, float y);
};

class CSTGHitEffect : public CSTGSparkBase {
 public:
  CSTGHitEffect(float x, float y);
};
