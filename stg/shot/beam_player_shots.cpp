/*
 * Hurts and draws along straight beams that Work ends by a frame count. RegisterBeam puts down the
 * hit segment and Render stretches a quad from the same position and angle, so both follow the
 * beam together. The second class replaces Work and inherits the rest.
 */
#include "stg/shot/beam_player_shots.h"

#include "framework/graphics/sprite_list.h"
#include "platform/gl/d3dx_math.h"
#include "stg/hit/task_hit.h"
#include "stg/shot/player_shot_support.h"

#include <cmath>

namespace {

constexpr float kBeamLength = 800.0f;
constexpr float kBeamWidth = 5.0f;  // the half width is half of it
constexpr int32_t kBeamFrames = 12;
constexpr int32_t kBeamFade = 8;
constexpr uint32_t kSpecular = 0x00FFFFFF;

}  // namespace

CSTGShot121::CSTGShot121(float x0, float y0) {
  rect = {126, 184, 161, 217};
  x = x0;
  y = y0;
  angle = 270.0f;
  life = 65536;
}

void CSTGShot121::RegisterBeam() {
  CSTGTaskHit* hit = GetSTGTaskHit();
  if (hit == nullptr) return;
  const float radians = angle * platform::kDegreeToRadian;
  hit->AddShotLine(x, y, x + kBeamLength * std::cos(radians), y + kBeamLength * std::sin(radians), kBeamWidth,
                   kSidePlayer, damage, 1, this);
}

void CSTGShot121::Work() {
  if (frameCounter >= kBeamFrames) {
    RemoveSelf();
    return;
  }
  // Counts 0, 3, 6 and 9 register the segment, four times in all, while brightness falls from 128
  // to 32 over the 12 frames.
  if (frameCounter % 3 == 0) RegisterBeam();
  brightness -= kBeamFade;
  frameCounter += 1;
}

void CSTGShot121::Render() {
  CSTGTaskShot* manager = GetShotManager();
  if (manager == nullptr) return;
  const int32_t grey = stg::ScreenEffectRunning() ? brightness / 8 : brightness / 2;
  // At angle 270 the turn is 540 degrees, half a circle, so the quad's end at local y 800 points
  // up like the hit segment.
  manager->GetBatch(CSTGTaskShot::kBuiltinAdditive)
      ->AddSprite3D(rect.left, rect.top, rect.right, rect.bottom, -5, 800, 5, 0, x, y, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f,
                    angle + 270.0f, stg::OpaqueGrey(grey), kSpecular);
}

CSTGShot122::CSTGShot122(float x0, float y0, int32_t brightness0) : CSTGShot121(x0, y0) { brightness = brightness0; }

void CSTGShot122::Work() {
  if (frameCounter >= 1) {
    RemoveSelf();
    return;
  }
  RegisterBeam();
  frameCounter += 1;
}
