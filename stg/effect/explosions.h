#pragma once
// The explosions: the burst of a destroyed enemy or player (CSTGExplosion001) and the shock rings
// of the enemy and player code (CSTGExplosion003; CSTGExplosion004 the boss's repeated bursts).
// Each grows and darkens frame by frame, drawn additively from the ring of "img\Effect.png", and
// ends itself: 001 after 18 frames, 003 and 004 after lifetime + 1 frames. Register each with a
// running id (see effect_base.h).
#include <cstdint>

#include "stg/effect/effect_base.h"

class CSTGExplosion001 : public CSTGEffectBase {
 public:
  // Draws its three angles (0 to 360, in this order) from the play's generator.
  CSTGExplosion001(float x, float y);
  void Work() override;
  void Render() override;

  float scale = 0.0f;
  float fade = 1.0f;  // 1 to 0; the colour is fade x 255
  float angles[3] = {0.0f, 0.0f, 0.0f};
};

class CSTGExplosion003 : public CSTGEffectBase {
 public:
  // fadeStep darkens (from 255, not below 0) and growthStep grows it each frame; it lives
  // lifetime + 1 frames.
  CSTGExplosion003(float x, float y, float fadeStep, float growthStep, int32_t lifetime);
  void Work() override;
  void Render() override;

  float scale = 0.0f;
  float fade = 255.0f;
  float fadeStep;
  float growthStep;
  int32_t lifetime;
};

class CSTGExplosion004 : public CSTGExplosion003 {
 public:
  // As CSTGExplosion003, turned by three angles drawn (0 to 360) from the play's generator and tinted
  // by its colour (white unless set).
  CSTGExplosion004(float x, float y, float fadeStep, float growthStep, int32_t lifetime);
  void Render() override;

  uint8_t red = 255, green = 255, blue = 255;
  float angles[3] = {0.0f, 0.0f, 0.0f};
};
