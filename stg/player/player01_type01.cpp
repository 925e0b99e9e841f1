/*
 * Supplies the first type's numbers, shot pattern and bombs to the shared built-in player. The
 * base calls Fire with shotTimer running from 0 to 29, and remainders of that timer set the rhythm
 * of each weapon.
 */
#include "stg/player/player01_type01.h"

#include "stg/bomb/bomb_1a.h"
#include "stg/builtin_images.h"
#include "stg/shot/homing_player_shots.h"

namespace {

// The base keeps a reference to these traits, so they must outlive the player, as this constant
// does.
constexpr CSTGBuiltinPlayer::Traits kTraits{0,    stg::kPlayer01Image, 15, 3, 4.0f, 1.6f, 128, 30, 0,
                                            {2, 162, 17, 177}, stg::kPlayer01CutInImage, false, true};
constexpr float kShotSpeed = 15.0f;
constexpr SourceRect kShotRect{2, 2, 19, 19};


}  // namespace

CSTGPlayer01Type01::CSTGPlayer01Type01() : CSTGBuiltinPlayer(kTraits) {}

void CSTGPlayer01Type01::Fire(bool focused) {
  const int32_t t = shotTimer;
  const Option& l = leftOption;
  const Option& r = rightOption;
  if (!focused) {
    // Fires at 0, 5, 10, 15, 20 and 25, six times a volley; 270 degrees is straight up.
    if (t % 5 == 0) {
      FireStraight(kShotRect, x - 10.0f, y, kShotSpeed, 260.0f, 64, 3.0);
      FireStraight(kShotRect, x - 10.0f, y, kShotSpeed, 270.0f, 64, 3.0);
      FireStraight(kShotRect, x + 10.0f, y, kShotSpeed, 270.0f, 64, 3.0);
      FireStraight(kShotRect, x + 10.0f, y, kShotSpeed, 280.0f, 64, 3.0);
      PlayShotSound();
    }
    // The options' homing shots fan out through the first and the second half of the volley.
    if (t % 15 <= 9 && t % 15 % 3 == 0) {
      // Timers 0, 3, 6 and 9 give spreads of 0, 20, 40 and 60, so the left option's angle goes
      // 260, 240, 220, 200 and the right mirrors it; 15 to 24 repeat this.
      const float spread = static_cast<float>(t % 15 / 3) * 20.0f;
      AddPlayerShot(new CSTGShot101(l.x, l.y, 10.0f, 260.0f - spread, 2.0));
      AddPlayerShot(new CSTGShot101(r.x, r.y, 10.0f, 280.0f + spread, 2.0));
    }
    return;
  }
  if (t % 5 == 0) {
    FireStraight(kShotRect, x, y, kShotSpeed, 260.0f, 64, 3.4);
    FireStraight(kShotRect, x, y, kShotSpeed, 270.0f, 64, 3.5);
    FireStraight(kShotRect, x, y, kShotSpeed, 280.0f, 64, 3.4);
    PlayShotSound();
  }
  if (t % 6 == 0) {
    AddPlayerShot(new CSTGShot102(l.x, l.y, 2.0f, 260.0f, 2.2));
    AddPlayerShot(new CSTGShot102(l.x, l.y, 2.0f, 240.0f, 3.2));
    AddPlayerShot(new CSTGShot102(r.x, r.y, 2.0f, 280.0f, 3.2));
    AddPlayerShot(new CSTGShot102(r.x, r.y, 2.0f, 300.0f, 2.2));
  }
}

void CSTGPlayer01Type01::ResetPosition() {
  CSTGBuiltinPlayer::ResetPosition();
  // Refills the stock to the type's 3 bombs whenever the position is reset.
  bombs = static_cast<float>(initialBombs);
}

// The bomb receives the addresses of the coordinates, not their values, so they must stay valid
// while it uses them.
void CSTGPlayer01Type01::SpellA() { StartBomb<CSTGBomb1A2>(BuiltinBomb::SpellA, &x, &y); }

void CSTGPlayer01Type01::SpellB() { StartBomb<CSTGBomb1A1>(BuiltinBomb::SpellB, &x, &y); }
