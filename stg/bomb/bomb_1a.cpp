/*
 * Times two bombs by frameCounter: each constructor loads the image, dims the stage background and
 * starts the player's invincibility, then Work launches spheres, collects items and calls End once
 * the schedule has run out. The player's position is read through the pointers at the moment of
 * each launch, so a sphere starts where the player then stands, not where the bomb was set off.
 */
#include "stg/bomb/bomb_1a.h"

#include "framework/task/task_ids.h"
#include "stg/bomb/bomb_actions.h"
#include "stg/background/background_base.h"
#include "stg/builtin_images.h"
#include "stg/effect/bomb_spheres.h"

namespace {

constexpr int32_t kSphereSound = 3;
constexpr int32_t kHeldFrames = 48;  // the cut-in's hold: nothing but counting
// CSTGBomb1A1
constexpr int32_t kChaserInvincibility = 360;
constexpr int32_t kChaserFirstSphere = 60, kChaserSphereEnd = 200, kChaserSphereEvery = 20;
constexpr int32_t kChaserExplosionFrame = 359;
constexpr int32_t kChaserLastFrame = 360;
// CSTGBomb1A2
constexpr int32_t kFanInvincibility = 180;
constexpr int32_t kFanFirstFrame = 48, kFanEnd = 88, kFanEvery = 5;
constexpr int32_t kFanEndFrame = 181;

}  // namespace

CSTGBomb1A1::CSTGBomb1A1(const float* playerX, const float* playerY) : playerX_(playerX), playerY_(playerY) {
  LoadBombImage(stg::kBomb1AImage);
  DimBackground(kStageBackgroundTaskId);
  MakePlayerInvincible(kChaserInvincibility);
}

void CSTGBomb1A1::Work() {
  const int32_t c = frameCounter;
  if (c >= kChaserFirstSphere && c < kChaserSphereEnd && c % kChaserSphereEvery == 0) {
    const auto angle = static_cast<float>(RandReal(0.0, 360.0));
    // The last argument is the number of frames left until frame 359, which lets spheres launched
    // at different times run out together: 299 for the one of frame 60, 179 for the one of frame
    // 180.
    stg::bomb::AddPiece<CSTGBomb1A1_Sphere1>(*playerX_, *playerY_, angle, kChaserExplosionFrame - c);
    stg::bomb::PlaySound(kSphereSound);
  }
  if (c > kChaserLastFrame) {
    End();
    return;
  }
  if (c > kHeldFrames) stg::bomb::CollectItemsToPlayer();
  ++frameCounter;
}

CSTGBomb1A2::CSTGBomb1A2(const float* playerX, const float* playerY) : playerX_(playerX), playerY_(playerY) {
  LoadBombImage(stg::kBomb1AImage);
  DimBackground(kStageBackgroundTaskId);
  MakePlayerInvincible(kFanInvincibility);
}

void CSTGBomb1A2::Work() {
  const int32_t c = frameCounter;
  if (c >= kFanFirstFrame && c < kFanEnd && c % kFanEvery == 0) {
    // Integer division turns frames 50, 55 ... 85 into steps 0 to 7. Step 0 gives 6 * 45 = 270,
    // and step 7 gives -45, which the next line wraps to 315.
    int32_t angle = (6 - (c - kFanFirstFrame) / kFanEvery) * 45;
    if (angle < 0) angle += 360;
    stg::bomb::AddPiece<CSTGBomb1A2_Sphere1>(*playerX_, *playerY_, static_cast<float>(angle));
    stg::bomb::PlaySound(kSphereSound);
  }
  if (c >= kFanEndFrame) {
    End();
    return;
  }
  if (c > kHeldFrames) stg::bomb::CollectItemsToPlayer();
  ++frameCounter;
}
