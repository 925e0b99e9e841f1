/*
 * Plays a short flash around a fixed point. The constructor adds the first burst, Work adds the
 * others and the streaks by frame number and then steps all particles, and Render draws them where
 * they are. Each particle holds its own absolute position, set from the effect's when it is made.
 */
#include "stg/effect/cut_in_flash.h"

#include <cmath>

#include "platform/gl/d3dx_math.h"

namespace {

constexpr int32_t kBurstSource[4] = {64, 1, 127, 64};
constexpr int32_t kStreakSource[4] = {1, 85, 18, 113};
constexpr int32_t kLastFrame = 60;
constexpr int32_t kBurstFrame = 20;
constexpr float kRingRadius = 200.0f;

void SetSource(stg::EffectParticle& p, const int32_t (&source)[4]) {
  for (int i = 0; i < 4; ++i) p.source[i] = source[i];
}

}  // namespace

CSTGCutInEffect::CSTGCutInEffect(float px, float py, uint32_t colour) : colour_(colour) {
  x = px;
  y = py;
  // Room for the three bursts and 19 x 3 = 57 streaks, 60 in all, so the list never reallocates.
  particles_.reserve(64);
  // Fades over 60 steps, the length of the effect, while its scale grows from 0 to 18.
  particles_.push_back(Burst(-1.0f / 60.0f, 0.0f, 0.3f));
}

CutInParticle CSTGCutInEffect::Burst(float alphaStep, float scale, float scaleStep) const {
  CutInParticle p;
  p.x = x;
  p.y = y;
  p.alpha = 1.0f;
  p.alphaStep = alphaStep;
  p.scale = scale;
  p.scaleStep = scaleStep;
  p.colour = colour_;
  SetSource(p, kBurstSource);
  return p;
}

void CSTGCutInEffect::Work() {
  const int32_t n = frameCounter;
  if (n == kBurstFrame) {
    // 40 steps of 0.025 bring both bursts from frame 20 to alpha 0 as the effect ends; one shrinks
    // from 5 to 1, the other grows from 0 to 8.
    particles_.push_back(Burst(-0.025f, 5.0f, -0.1f));
    particles_.push_back(Burst(-0.025f, 0.0f, 0.2f));
  }
  if (n > 10 && n < 30) {
    for (int i = 0; i < 3; ++i) {
      const float theta = static_cast<float>(RandReal(0.0, 360.0));
      const float radians = theta * platform::kDegreeToRadian;
      CutInParticle p;
      p.x = x + kRingRadius * std::cos(radians);
      p.y = y + kRingRadius * std::sin(radians);
      // Points back at the centre: a streak placed at 270 degrees gets 450, wrapped to 90.
      p.direction = theta + 180.0f;
      if (p.direction > 360.0f) p.direction -= 360.0f;
      p.angle3 = p.direction;
      // 200 pixels at 10 a frame take 20 steps, in which alpha rises from 0 to 1 and the scale
      // falls from 2 to 0, so a streak vanishes as it arrives.
      p.speed = 10.0f;
      p.alpha = 0.0f;
      p.alphaStep = 0.05f;
      p.scale = 2.0f;
      p.scaleStep = -0.1f;
      p.colour = colour_;
      SetSource(p, kStreakSource);
      particles_.push_back(p);
    }
  }
  if (n >= kLastFrame) {
    End();
    return;
  }
  stg::StepParticles(particles_, [](CutInParticle& p) {
    const float radians = p.direction * platform::kDegreeToRadian;
    p.x += std::cos(radians) * p.speed;
    p.y += std::sin(radians) * p.speed;
  });
  ++frameCounter;
}

void CSTGCutInEffect::Render() {
  CTexture* texture = BeginAdditiveDraw();
  if (texture == nullptr) return;
  for (const CutInParticle& p : particles_) stg::DrawParticle(*texture, p, p.x, p.y);
}
