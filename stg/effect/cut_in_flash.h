#pragma once
// The flash at the player when a spell card is declared or a bomb starts: a growing burst, streaks
// flying in from a ring of radius 200 through the centre (frames 11 to 29, three a frame) and two
// bursts at frame 20, all drawn additively from "img\Effect.png" in the given colour. It lives 61
// frames. Register it with a running id.
#include <cstdint>
#include <vector>

#include "stg/effect/effect_base.h"
#include "stg/effect/effect_particle.h"

struct CutInParticle : stg::EffectParticle {
  float x = 0.0f, y = 0.0f;
  float speed = 0.0f;      // pixels per frame along the direction
  float direction = 0.0f;  // degrees
};

class CSTGCutInEffect : public CSTGEffectBase {
 public:
  // The player code passes its position and 0xFFFFFFFF (white).
  CSTGCutInEffect(float x, float y, uint32_t colour);
  void Work() override;
  void Render() override;

  const std::vector<CutInParticle>& GetParticles() const { return particles_; }

 private:
  CutInParticle Burst(float alphaStep, float scale, float scaleStep) const;

  uint32_t colour_;
  std::vector<CutInParticle> particles_;
};
