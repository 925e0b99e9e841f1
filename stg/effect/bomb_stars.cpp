/*
 * Flies spinning stars in a straight line and adds damage around them until they are well outside
 * the play field. Both star types share all the movement and drawing; they differ only in the
 * start speed and acceleration flag they hand to the base constructor. Size drives both the
 * drawing scale and the damage radius.
 */
#include "stg/effect/bomb_stars.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/texture.h"
#include "platform/gl/d3dx_math.h"
#include "stg/builtin_images.h"
#include "stg/effect/spell_damage.h"
#include "stg/play_field.h"

namespace {

constexpr float kDepth = 0.5f;
constexpr int32_t kSrcLeft = 1, kSrcTop = 1, kSrcRight = 97, kSrcBottom = 97;
constexpr float kAcceleration = 1.1f;
constexpr float kTopSpeed = 8.0f;
constexpr float kSlowStartSpeed = 0.01f;
constexpr float kBurstSpeed = 2.0f;
constexpr float kOutsideMargin = 100.0f;
constexpr float kRadiusPerSize = 32.0f;
constexpr double kDamage = 3.0;

stg::StarSpinRandom g_starSpin;

bool IsFarOutsideField(float x, float y) {
  const stg::PlayField f = stg::GetPlayField();
  const float left = static_cast<float>(f.left), top = static_cast<float>(f.top);
  const float right = left + static_cast<float>(f.width), bottom = top + static_cast<float>(f.height);
  // The comparisons are strict, so a star exactly 100 pixels outside is kept.
  return x < left - kOutsideMargin || x > right + kOutsideMargin || y < top - kOutsideMargin ||
         y > bottom + kOutsideMargin;
}

}  // namespace

// Each star takes one value from the shared generator for its starting spin. From state 1 the
// first state is 2745024, whose upper bits give 41, so the first star starts at 41 degrees.
CSTGBombStarBase::CSTGBombStarBase(float px, float py, float starDirection, float starSize, float spin,
                                   uint32_t starColour, float startSpeed, bool accelerates)
    : direction(starDirection),
      size(starSize),
      spinSpeed(spin),
      spinAngle(static_cast<float>(g_starSpin.Next() % 360)),
      colour(starColour),
      accelerates_(accelerates) {
  x = px;
  y = py;
  speed = startSpeed;
}

void CSTGBombStarBase::Work() {
  // The growth is a factor, so the start speed must not be 0 or the star would never move. From
  // 0.01 it takes about 71 frames to reach the cap of 8. Stars that do not accelerate skip the cap
  // as well.
  if (accelerates_) speed = std::min(speed * kAcceleration, kTopSpeed);
  spinAngle += spinSpeed;
  const float radians = direction * platform::kDegreeToRadian;
  x += std::cos(radians) * speed;
  y += std::sin(radians) * speed;
  // Checked after the move and before the damage, so a star that has left adds no circle on its
  // last frame.
  if (IsFarOutsideField(x, y)) {
    End();
    return;
  }
  // Counts 0, 2, 4 and so on hurt, beginning with the first Work; a star of size 2 has a radius of
  // 64.
  if (frameCounter % 2 == 0) stg::AddSpellDamageCircle(GetEffectId(), x, y, kRadiusPerSize * size, kDamage);
  ++frameCounter;
  // Comes on top of spinSpeed, so a star with spin speed 0 still turns one degree a frame.
  spinAngle += 1.0f;
}

void CSTGBombStarBase::Render() {
  CTexture* texture = BeginAdditiveDraw(stg::kBomb2AImage);
  if (texture == nullptr) return;
  texture->DrawRotated(kSrcLeft, kSrcTop, kSrcRight, kSrcBottom, x, y, kDepth, size, size, 0.0f, 0.0f, spinAngle,
                       colour, kSpecular);
}

CSTGBomb2A1_Star::CSTGBomb2A1_Star(float px, float py, float starDirection, float starSize, float spin,
                                   uint32_t starColour)
    : CSTGBombStarBase(px, py, starDirection, starSize, spin, starColour, kSlowStartSpeed, true) {}

CSTGBomb2A2_Star::CSTGBomb2A2_Star(float px, float py, float starDirection, float starSize, float spin,
                                   uint32_t starColour)
    : CSTGBombStarBase(px, py, starDirection, starSize, spin, starColour, kBurstSpeed, false) {}
