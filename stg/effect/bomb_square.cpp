/*
 * Places one large square at a fixed offset and runs it through waiting, hurting and fading by its
 * frame counter. The constructor fixes place, angle and colour; Work changes only scale and fade,
 * which Render reads.
 */
#include "stg/effect/bomb_square.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/texture.h"
#include "framework/math/int_truncate.h"
#include "platform/gl/d3dx_math.h"
#include "stg/builtin_images.h"
#include "stg/effect/spell_damage.h"

namespace {

constexpr float kDistance = 255.0f;
constexpr float kDepth = 0.5f;
constexpr int32_t kSrcLeft = 1, kSrcTop = 1, kSrcRight = 255, kSrcBottom = 255;
constexpr int32_t kHurtAfterFrame = 16;
constexpr int32_t kFadeAfterFrame = 24;
constexpr float kGrowth = 0.05f;
constexpr float kFadeStep = 0.01f;
constexpr float kRadius = 256.0f;
constexpr double kDamage = 3.0;

}  // namespace

CSTGBomb1B2_Square::CSTGBomb1B2_Square(float px, float py, float squareAngle, int32_t r, int32_t g, int32_t b)
    : red(r), green(g), blue(b) {
  const float radians = squareAngle * platform::kDegreeToRadian;
  x = px + kDistance * std::cos(radians);
  y = py + kDistance * std::sin(radians);
  angle = squareAngle;
  // With speed 0 the movement in Work leaves the square where it was placed.
  speed = 0.0f;
}

void CSTGBomb1B2_Square::Work() {
  const float radians = angle * platform::kDegreeToRadian;
  x += std::cos(radians) * speed;
  y += std::sin(radians) * speed;
  // Tests the fade left by the previous Work, so the square still hurts on the frame its fade
  // reaches 0 and ends on the following one.
  if (fade <= 0.0f) {
    End();
    return;
  }
  if (frameCounter > kFadeAfterFrame) {
    // About 100 fade steps of 0.01 take the scale from 2 to about 7, while the damage radius stays
    // at 256.
    scale += kGrowth;
    fade = std::max(fade - kFadeStep, 0.0f);
  }
  if (frameCounter > kHurtAfterFrame) stg::AddSpellDamageCircle(GetEffectId(), x, y, kRadius, kDamage);
  ++frameCounter;
}

void CSTGBomb1B2_Square::Render() {
  CTexture* texture = BeginAdditiveDraw(stg::kBomb1B2Image);
  if (texture == nullptr) return;
  texture->DrawRotated(kSrcLeft, kSrcTop, kSrcRight, kSrcBottom, x, y, kDepth, scale, scale, 0.0f, 0.0f,
                       angle - 90.0f, OpaqueScaledColour(red, green, blue, fade), kSpecular);
}
