/*
 * Runs missiles through two phases, flight and burst, in one shared step that the second kind
 * calls after adding to its speed. The step tests for removal, switches to the burst when life is
 * below 0, registers the phase's collision at the current position and only then moves. The values
 * that differ between the kinds come from a constant table held by reference, which must outlive
 * the shot.
 */
#include "stg/shot/missile_player_shots.h"

#include <algorithm>

#include "stg/game_random.h"
#include "stg/hit/task_hit.h"
#include "stg/shot/player_shot_support.h"

namespace {

constexpr int32_t kBurstFrames = 10;  // gone after this many frames of bursting
constexpr int32_t kBurstFade = 25;
constexpr float kMaxFlyingSpeed = 8.0f;
constexpr float kSecondKindMaxSpeed = 10.0f;

constexpr CSTGShot111::Kind kMissile{6.0f, 64.0f, false, 2.0f, {44, 94, 64, 114}, 3.0f};
constexpr CSTGShot111::Kind kSmallMissile{4.0f, 48.0f, true, 1.0f, {22, 94, 42, 114}, 1.0f};

}  // namespace

CSTGShot111::CSTGShot111(float x0, float y0) : CSTGShot111(x0, y0, 2.0f, kMissile) {
  rect = {103, 186, 123, 236};
  angle = 270.0f;
}

CSTGShot111::CSTGShot111(float x0, float y0, float speed0, const Kind& kind) : kind_(kind) {
  x = x0;
  y = y0;
  speed = speed0;
  life = 1;
}

void CSTGShot111::Work() { Fly(); }

void CSTGShot111::Fly() {
  if (stg::OutsidePlayerShotScreen(x, y) || (exploding != 0 && frameCounter > kBurstFrames)) {
    RemoveSelf();
    return;
  }
  // The first hit leaves life 0; the second bursts it.
  if (exploding == 0 && life < 0) {
    // Resetting the counter turns it into the burst's age, which the removal test, the
    // every-other-frame test and the drawn scale all read.
    exploding = 1;
    frameCounter = 0;
    angle = static_cast<float>(stg::RandReal(245.0, 305.0));
    speed = kind_.burstSpeed;
    brightness = 255;
  }
  if (exploding != 0) {
    brightness = std::max(brightness - kBurstFade, 0);
    if (!kind_.burstEveryOtherFrame || frameCounter % 2 == 0) {
      if (CSTGTaskHit* hit = GetSTGTaskHit()) hit->AddShotCircle(x, y, kind_.burstRadius, kSidePlayer, 1, this);
    }
  } else {
    speed = std::min(speed * 1.1f, kMaxFlyingSpeed);
    RegisterHitCircles(x, y, rect, angle);
  }
  frameCounter += 1;
  MoveAlongAngle();
}

void CSTGShot111::Render() {
  const int32_t grey = stg::ScreenEffectRunning() ? brightness / 8 : brightness / 2;
  if (exploding != 0) {
    // The scale grows by 0.25 per frame: a base of 3 at counter 4 gives 4.
    const auto scale = static_cast<float>(frameCounter * 100 * 0.0025 + kind_.burstScaleBase);
    stg::AddPlayerShotQuad(CSTGTaskShot::kBuiltinAdditive, kind_.burstRect, x, y, scale, scale, angle + 90.0f,
                           stg::OpaqueGrey(grey));
  } else {
    stg::AddPlayerShotQuad(CSTGTaskShot::kBuiltinAdditive, rect, x, y, kind_.scale, kind_.scale, angle + 90.0f,
                           stg::OpaqueGrey(grey));
  }
}

CSTGShot112::CSTGShot112(float x0, float y0, float angle0) : CSTGShot111(x0, y0, 8.0f, kSmallMissile) {
  rect = {73, 185, 101, 218};
  angle = angle0;
}

void CSTGShot112::Work() {
  // In flight the shared step then applies its own cap of 8; during the burst this lifts the speed
  // from 4 by 0.1 per frame.
  speed = std::min(speed + 0.1f, kSecondKindMaxSpeed);
  Fly();
}
