/*
 * Runs two bombs that stay at the place given to their constructors, each on a schedule counted in
 * frameCounter. The first keeps its own state in rings: Work changes scale, angle and brightness
 * and registers the damage, and Render only reads them. The second keeps no state beyond the
 * counter and hands its seals and explosions to the effect manager as separate pieces. Work
 * returns right after End, so nothing is spawned or registered on the closing call.
 */
#include "stg/bomb/bomb_1b.h"

#include <algorithm>

#include "framework/graphics/texture.h"
#include "framework/task/task_ids.h"
#include "stg/background/background_base.h"
#include "stg/bomb/bomb_actions.h"
#include "stg/builtin_images.h"
#include "stg/effect/bomb_explosions.h"
#include "stg/effect/bomb_square.h"
#include "stg/effect/spell_damage.h"

namespace {

constexpr int32_t kBombSound = 4;
constexpr int32_t kExplosionSound = 9;
constexpr int32_t kHeldFrames = 48;
constexpr int32_t kInvincibility = 240;
// CSTGBomb1B1
constexpr int32_t kRingsEndFrame = 241;
constexpr int32_t kRingsGrowUntil = 168;
constexpr int32_t kRingsFadeAfter = 180;
constexpr int32_t kRingFadeStep = 2;
constexpr float kRingRadiusPerScale = 128.0f;
constexpr double kRingDamage = 3.5;
constexpr float kDepth = 0.5f;
constexpr int32_t kRingSrcLeft = 1, kRingSrcTop = 1, kRingSrcRight = 255, kRingSrcBottom = 255;
// CSTGBomb1B2
constexpr int32_t kSealsLastFrame = 240;
constexpr int32_t kRainAfter = 78, kRainBefore = 138, kRainEvery = 5, kRainSoundEvery = 10;

}  // namespace

// Each ring is given as brightness, scale, scale step, angle and spin; the angles start 120
// degrees apart.
CSTGBomb1B1::CSTGBomb1B1(float px, float py)
    : rings{{128, 1.5f, -0.005f, 0.0f, 0.0f}, {64, 0.0f, 0.01f, 120.0f, 6.0f}, {64, 2.0f, -0.01f, 240.0f, -4.0f}} {
  x = px;
  y = py;
  LoadBombImage(stg::kBomb1B1Image);
  DimBackground(kStageBackgroundTaskId);
  MakePlayerInvincible(kInvincibility);
}

void CSTGBomb1B1::Work() {
  const int32_t c = frameCounter;
  if (c >= kRingsEndFrame) {
    End();
    return;
  }
  if (c == kHeldFrames) stg::bomb::PlaySound(kBombSound);
  if (c > kHeldFrames) {
    stg::bomb::CollectItemsToPlayer();
    // The steps are taken on frames 49 to 167, 119 in all. The middle ring goes from 0 to 1.19,
    // while the other two have negative steps and shrink, from 1.5 to about 0.905 and from 2.0 to
    // about 0.81.
    if (c < kRingsGrowUntil)
      for (Ring& ring : rings) ring.scale += ring.scaleStep;
    for (Ring& ring : rings) {
      ring.angle += ring.spin;
      // The scale has already been updated for this frame, so the hurting radius keeps pace with
      // the drawn ring: 1.19 gives about 152 pixels. The circles share one centre and are
      // registered separately, also while the rings fade.
      stg::AddSpellDamageCircle(GetEffectId(), x, y, ring.scale * kRingRadiusPerScale, kRingDamage);
    }
  }
  // Frames 181 to 240 give sixty steps of 2. The ring that starts at 128 is still at 8 when the
  // bomb ends; those that start at 64 reach 0 at frame 212 and are held there, since a negative
  // value would become a huge unsigned one in Render.
  if (c > kRingsFadeAfter)
    for (Ring& ring : rings) ring.brightness = std::max(ring.brightness - kRingFadeStep, 0);
  ++frameCounter;
}

void CSTGBomb1B1::Render() {
  if (frameCounter < kHeldFrames) return;
  CTexture* texture = BeginAdditiveDraw(stg::kBomb1B1Image);
  if (texture == nullptr) return;
  for (const Ring& ring : rings) {
    // Under additive drawing black adds nothing, so lowering the grey fades the ring while alpha
    // stays at 255.
    const auto grey = static_cast<uint32_t>(ring.brightness);
    texture->DrawRotated(kRingSrcLeft, kRingSrcTop, kRingSrcRight, kRingSrcBottom, x, y, kDepth, ring.scale,
                         ring.scale, 0.0f, 0.0f, ring.angle, platform::D3DCOLOR_ARGB(255, grey, grey, grey),
                         kSpecular);
  }
}

CSTGBomb1B2::CSTGBomb1B2(float px, float py) {
  x = px;
  y = py;
  LoadBombImage(stg::kBomb1B2Image);
  DimBackground(kStageBackgroundTaskId);
  MakePlayerInvincible(kInvincibility);
}

void CSTGBomb1B2::Work() {
  const int32_t c = frameCounter;
  if (c > kSealsLastFrame) {
    End();
    return;
  }
  if (c == kHeldFrames) {
    struct Seal {
      float angle;
      int32_t red, green, blue;
    };
    static constexpr Seal kSeals[] = {
        {90.0f, 128, 128, 255}, {270.0f, 128, 128, 255}, {0.0f, 255, 128, 128}, {180.0f, 255, 128, 128}};
    for (const Seal& s : kSeals) stg::bomb::AddPiece<CSTGBomb1B2_Square>(x, y, s.angle, s.red, s.green, s.blue);
    stg::bomb::PlaySound(kBombSound);
  }
  if (c > kHeldFrames) {
    // Frames 80, 85 ... 135 pass, which makes twelve explosions; the six on multiples of 10, from
    // 80 to 130, also sound.
    if (c > kRainAfter && c < kRainBefore && c % kRainEvery == 0) {
      stg::bomb::AddPiece<CSTGBomb1B2_Explosion>();
      if (c % kRainSoundEvery == 0) stg::bomb::PlaySound(kExplosionSound);
    }
    stg::bomb::CollectItemsToPlayer();
  }
  ++frameCounter;
}
