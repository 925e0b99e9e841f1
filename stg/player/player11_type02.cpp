/*
 * Fires this type's bursts and beams and starts its bombs. The bursts follow shotTimer, while the
 * options' beams follow laserTimer, which Fire reads and AfterFiring advances. Focused fire holds
 * laserTimer down, so the two kinds of beam never come from the same call.
 */
#include "stg/player/player11_type02.h"

#include <algorithm>

#include "stg/bomb/bomb_2b.h"
#include "stg/builtin_images.h"
#include "stg/shot/beam_player_shots.h"

namespace {

constexpr CSTGBuiltinPlayer::Traits kTraits{11,   stg::kPlayer11Image, 10, 2, 5.0f, 2.0f, 160, 48, 16,
                                            {1, 162, 16, 177}, stg::kPlayer11CutInImage, true, false};
constexpr float kShotSpeed = 12.0f;
constexpr SourceRect kShotRect{54, 185, 71, 216};
constexpr int32_t kBeamFadeFrom = 300;
constexpr int32_t kBeamRestFrom = 360;
constexpr int32_t kBeamCycle = 420;


}  // namespace

CSTGPlayer11Type02::CSTGPlayer11Type02() : CSTGBuiltinPlayer(kTraits) {}

void CSTGPlayer11Type02::Fire(bool focused) {
  if (BombRunning()) return;
  if (shotTimer % 6 == 0) {
    FireStraight(kShotRect, x, y, kShotSpeed, 270.0f, 64, 1.0);
    FireStraight(kShotRect, x, y, kShotSpeed, 265.0f, 64, 2.0);
    FireStraight(kShotRect, x, y, kShotSpeed, 275.0f, 64, 1.0);
    if (!focused) {
      FireStraight(kShotRect, x, y, kShotSpeed, 260.0f, 64, 1.0);
      FireStraight(kShotRect, x, y, kShotSpeed, 280.0f, 64, 1.0);
    }
    PlayShotSound();
  }
  if (focused) {
    AddPlayerShot(new CSTGShot121(x, y));
    // Releasing the slow key therefore starts the options' beams dim again, wherever their cycle
    // stood before.
    laserTimer = 0;
    return;
  }
  const int32_t d = laserTimer;
  // Rises by 4 a frame to the cap of 255 at frame 64. The fall starts close to it, with (364 -
  // 301) * 4 = 252, and reaches 20 at frame 359, the last one drawn.
  const int32_t brightness = d > kBeamFadeFrom ? (364 - d) * 4 : std::min(4 * d, 255);
  if (d >= 0 && d < kBeamRestFrom) {
    AddPlayerShot(new CSTGShot122(leftOption.x, leftOption.y, brightness));
    AddPlayerShot(new CSTGShot122(rightOption.x, rightOption.y, brightness));
  }
}

// An idle shotTimer puts the beam timer at -1, which Fire's d >= 0 test keeps dark.
void CSTGPlayer11Type02::AfterFiring() {
  if (shotTimer == -1) {
    laserTimer = -1;
    return;
  }
  ++laserTimer;
  if (laserTimer > kBeamCycle) laserTimer = 0;
}

void CSTGPlayer11Type02::SpellA() { StartBomb<CSTGBomb2B2>(BuiltinBomb::SpellA); }

void CSTGPlayer11Type02::SpellB() { StartBomb<CSTGBomb2B1>(BuiltinBomb::SpellB); }
