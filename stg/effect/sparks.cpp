/*
 * Moves, shrinks and draws the short-lived streaks that fly off in a random direction. The base
 * class does all the work; the two derived classes differ just in the speed range, shrink rate and
 * last frame they pass to it.
 */
#include "stg/effect/sparks.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/texture.h"
#include "framework/math/int_truncate.h"
#include "platform/gl/d3dx_math.h"

namespace {

// The streak of "img\Effect.png" (its long side vertical, so it is turned a quarter more than its
// direction).
constexpr int32_t kStreakLeft = 1, kStreakTop = 64, kStreakRight = 14, kStreakBottom = 85;
constexpr float kDepth = 0.5f;
constexpr float kQuarterTurn = 90.0f;

}  // namespace

CSTGSparkBase::CSTGSparkBase(float px, float py, double minSpeed, double maxSpeed, float shrink, int32_t lastFrame)
    : shrink_(shrink), lastFrame_(lastFrame) {
  x = px;
  y = py;
  direction = static_cast<float>(RandReal(0.0, 360.0));
  sparkSpeed = static_cast<float>(RandReal(minSpeed, maxSpeed));
}

void CSTGSparkBase::Work() {
  // Scale starts at 0.5. A graze spark loses 0.025 a frame, reaches zero on its 20th frame and is
  // at -0.025 on the 21st, its last drawn one.
  scale -= shrink_;
  if (frameCounter > lastFrame_) {
    End();
    return;
  }
  ++frameCounter;
  const float radians = direction * platform::kDegreeToRadian;
  x += std::cos(radians) * sparkSpeed;
  y += std::sin(radians) * sparkSpeed;
}

void CSTGSparkBase::Render() {
  CTexture* texture = BeginAdditiveDraw();
  if (texture == nullptr) return;
  // The default fade of 0.5 gives 127 in all four channels; the clamp keeps a fade set outside 0
  // to 1 within a byte.
  const uint32_t v = static_cast<uint32_t>(std::clamp(TruncateToInt32(fade * 255.0f), 0, 255));
  texture->DrawRotated(kStreakLeft, kStreakTop, kStreakRight, kStreakBottom, x, y, kDepth, scale, scale, 0.0f, 0.0f,
                       direction + kQuarterTurn, platform::D3DCOLOR_ARGB(v, v, v, v), kSpecular);
}

CSTGGrazes::CSTGGrazes(float px, float py) : CSTGSparkBase(px, py, 3.0, 11.0, 0.025f, 20) {}

CSTGHitEffect::CSTGHitEffect(float px, float py) : CSTGSparkBase(px, py, 8.0, 11.0, 0.05f, 10) {}
