/*
 * Moves a shot along its angle, registers its damage circles at the new position and turns it into
 * a short burst once its life drops below 0.
 */
#include "stg/shot/bursting_player_shot.h"

#include "stg/shot/player_shot_support.h"

namespace {

constexpr SourceRect kBurstingRect{162, 186, 190, 220};
constexpr int32_t kBurstFrames = 4;  // gone after this many frames of bursting
constexpr float kBurstSpeed = 4.0f;

}  // namespace

CSTGShot103::CSTGShot103(float x0, float y0) {
  rect = kBurstingRect;
  x = x0;
  y = y0;
  speed = 15.0f;
  angle = 270.0f;
  life = 1;
}

void CSTGShot103::Work() {
  if (stg::OutsidePlayerShotField(x, y) || (exploding != 0 && frameCounter > kBurstFrames)) {
    RemoveSelf();
    return;
  }
  // The first hit leaves life 0; the second bursts it.
  if (exploding == 0 && life < 0) {
    exploding = 1;
    // Restarted so that it measures the burst alone: counts 0 to 4 each take a step and 5 removes
    // the shot, by which time scaleX has gone from 2 to 0.5 and scaleY to 9.5.
    frameCounter = 0;
    speed = kBurstSpeed;
  }
  if (exploding != 0) {
    scaleX -= 0.3f;
    scaleY += 1.5f;
  }
  MoveAlongAngle();
  RegisterDamageCircles(x, y, rect, angle, damage);
  frameCounter += 1;
}

void CSTGShot103::Render() {
  const int32_t grey = stg::ScreenEffectRunning() ? 16 : 160;
  stg::AddPlayerShotQuad(CSTGTaskShot::kBuiltinAdditive, rect, x, y, scaleX, scaleY, angle + 90.0f,
                         stg::OpaqueGrey(grey));
}
