/*
 * Fires this type's volleys and starts its bombs. Fire lets through only the frames on which
 * shotTimer divides by 4; the tests for 8 and 16 then pick every second and every fourth of those.
 */
#include "stg/player/player11_type01.h"

#include "stg/bomb/bomb_2a.h"
#include "stg/builtin_images.h"
#include "stg/shot/missile_player_shots.h"

namespace {

constexpr CSTGBuiltinPlayer::Traits kTraits{10,   stg::kPlayer11Image, 10, 2, 5.0f, 2.0f, 160, 48, 16,
                                            {1, 162, 16, 177}, stg::kPlayer11CutInImage, true, false};
constexpr float kShotSpeed = 12.0f;
constexpr SourceRect kShotRect{54, 185, 71, 216};


}  // namespace

CSTGPlayer11Type01::CSTGPlayer11Type01() : CSTGBuiltinPlayer(kTraits) {}

void CSTGPlayer11Type01::Fire(bool focused) {
  const int32_t t = shotTimer;
  if (t % 4 != 0) return;
  // The middle shot joins every second burst: frame 4 sends two straight shots, frame 8 three.
  if (t % 8 == 0) FireStraight(kShotRect, x, y, kShotSpeed, 270.0f, 64, 1.0);
  FireStraight(kShotRect, x, y, kShotSpeed, 265.0f, 64, 2.0);
  FireStraight(kShotRect, x, y, kShotSpeed, 275.0f, 64, 1.0);
  if (focused) {
    AddPlayerShot(new CSTGShot111((leftOption.x + rightOption.x) / 2.0f, (leftOption.y + rightOption.y) / 2.0f));
  } else if (t % 8 == 0) {
    // The tilt changes sides every 8 frames: at 16 the left missile leaves at 268 degrees and the
    // right at 272, at 24 the other way round.
    const float s = t % 16 == 0 ? 2.0f : -2.0f;
    AddPlayerShot(new CSTGShot112(leftOption.x, leftOption.y, 270.0f - s));
    AddPlayerShot(new CSTGShot112(rightOption.x, rightOption.y, 270.0f + s));
  }
  PlayShotSound();
}

void CSTGPlayer11Type01::SpellA() { StartBomb<CSTGBomb2A2>(BuiltinBomb::SpellA, x, y); }

void CSTGPlayer11Type01::SpellB() { StartBomb<CSTGBomb2A1>(BuiltinBomb::SpellB, x, y); }
