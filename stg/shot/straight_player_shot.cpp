/*
 * Flies a sprite along a fixed angle and registers its damage circles each frame. The end test
 * comes after the move, so a shot that has just left the area or has no life remaining registers
 * no more damage.
 */
#include "stg/shot/straight_player_shot.h"

#include "stg/shot/player_shot_support.h"

CSTGShot001::CSTGShot001(int32_t left, int32_t top, int32_t right, int32_t bottom, float x0, float y0, float speed0,
                         float angle0, int32_t brightness, double damage0) {
  rect = {left, top, right, bottom};
  x = x0;
  y = y0;
  speed = speed0;
  angle = angle0;
  fadeAlpha = brightness;
  damage = damage0;
  life = 1;
}

void CSTGShot001::Work() {
  MoveAlongAngle();
  if (stg::OutsidePlayerShotScreen(x, y) || life <= 0) {
    RemoveSelf();
    return;
  }
  RegisterDamageCircles(x, y, rect, angle, damage);
}

void CSTGShot001::Render() {
  stg::AddPlayerShotQuad(CSTGTaskShot::kBuiltinAdditive, rect, x, y, 1.5f, 1.5f, angle + 90.0f,
                         stg::OpaqueGrey(fadeAlpha));
}
