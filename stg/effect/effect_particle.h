#pragma once
// What the particle clouds of the flash and the charge-ups share: a sprite of "img\Effect.png" that
// fades and grows by fixed steps each frame and is dropped once its alpha leaves 0..1 or its scale
// goes below 0.
#include <cstddef>
#include <cstdint>
#include <vector>

class CTexture;

namespace stg {

struct EffectParticle {
  float alpha = 0.0f;  // 0..1
  float alphaStep = 0.0f;
  float scale = 0.0f;
  float scaleStep = 0.0f;
  float angle1 = 0.0f, angle2 = 0.0f, angle3 = 0.0f;  // drawing rotation in degrees (angle 3 drawn + 90)
  uint32_t colour = 0;                                // ARGB; the alpha byte is not used
  int32_t source[4] = {0, 0, 0, 0};                   // in "img\Effect.png"
};

// Adds the steps; false when the particle is spent.
inline bool FadeAndGrow(EffectParticle& p) {
  p.alpha += p.alphaStep;
  p.scale += p.scaleStep;
  return p.alpha >= 0.0f && p.alpha <= 1.0f && p.scale >= 0.0f;
}

// Runs move(p) and then the fade and growth over every particle in order, dropping the spent ones
// in place (order and storage kept).
template <class Particle, class Move>
void StepParticles(std::vector<Particle>& particles, Move&& move) {
  size_t kept = 0;
  for (size_t i = 0; i < particles.size(); ++i) {
    move(particles[i]);
    if (!FadeAndGrow(particles[i])) continue;
    if (kept != i) particles[kept] = particles[i];
    ++kept;
  }
  particles.resize(kept);
}

// Draws one particle at (x, y): its source, depth 0.5, its scale, its angles with angle 3 + 90, and
// the colour (255, red x alpha, green x alpha, blue x alpha). Blend and filter are the caller's.
void DrawParticle(CTexture& texture, const EffectParticle& p, float x, float y);

}  // namespace stg
