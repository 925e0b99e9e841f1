/*
 * Fires this type's shots and starts its bombs. Fire tests shotTimer against a separate period for
 * each group of shots, so groups coincide when their periods meet: at 0 an unfocused volley sends
 * 5 spread shots and 10 needles, at 4 just 4 needles. Each bomb starts at the player's position at
 * the moment of the call.
 */
#include "stg/player/player01_type02.h"

#include "stg/bomb/bomb_1b.h"
#include "stg/builtin_images.h"
#include "stg/shot/bursting_player_shot.h"

namespace {

constexpr CSTGBuiltinPlayer::Traits kTraits{1,    stg::kPlayer01Image, 15, 3, 4.0f, 1.6f, 128, 30, 0,
                                            {2, 162, 17, 177}, stg::kPlayer01CutInImage, true, false};
constexpr float kShotSpeed = 15.0f;
constexpr SourceRect kShotRect{2, 2, 19, 19};
constexpr SourceRect kNeedleRect{15, 185, 23, 212};


}  // namespace

CSTGPlayer01Type02::CSTGPlayer01Type02() : CSTGBuiltinPlayer(kTraits) {}

void CSTGPlayer01Type02::Fire(bool focused) {
  const int32_t t = shotTimer;
  const Option& l = leftOption;
  const Option& r = rightOption;
  const auto needle = [](float nx, float ny) { FireStraight(kNeedleRect, nx, ny, 20.0f, 270.0f, 160, 1.0); };
  if (focused) {
    if (t % 5 == 0) {
      for (const float angle : {260.0f, 270.0f, 280.0f}) FireStraight(kShotRect, x, y, kShotSpeed, angle, 64, 2.0);
      PlayShotSound();
    }
    // Runs on its own period beside the spread: ten focused frames give five of these shots and
    // two spreads.
    if (t % 2 == 0) AddPlayerShot(new CSTGShot103(x, y));
    return;
  }
  if (t % 5 == 0) {
    for (const float angle : {250.0f, 260.0f, 270.0f, 280.0f, 290.0f})
      FireStraight(kShotRect, x, y, kShotSpeed, angle, 64, 3.0);
    PlayShotSound();
  }
  if (t % 4 == 0) {
    needle(l.x - 10.0f, l.y);
    needle(l.x + 10.0f, l.y);
    needle(r.x - 10.0f, r.y);
    needle(r.x + 10.0f, r.y);
  }
  // This group steps inward by 8 pixels, rightward from the left option and leftward from the
  // right. It meets the pairs above on every twelfth frame. Needles play no sound of their own.
  if (t % 6 == 0) {
    needle(l.x, l.y);
    needle(l.x + 8.0f, l.y);
    needle(l.x + 16.0f, l.y);
    needle(r.x, r.y);
    needle(r.x - 8.0f, r.y);
    needle(r.x - 16.0f, r.y);
  }
}

void CSTGPlayer01Type02::SpellA() { StartBomb<CSTGBomb1B2>(BuiltinBomb::SpellA, x, y); }

void CSTGPlayer01Type02::SpellB() { StartBomb<CSTGBomb1B1>(BuiltinBomb::SpellB, x, y); }
