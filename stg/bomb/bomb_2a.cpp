/*
 * Throws stars in two patterns, a random stream that follows the player and a single burst from a
 * fixed place, both timed by frameCounter. Work chooses each star's direction, size, spin and
 * colour and passes them to a new piece; the bomb keeps no hold on the stars afterwards. Its own x
 * and y serve only as the starting point of the next star.
 */
#include "stg/bomb/bomb_2a.h"

#include "framework/math/int_truncate.h"
#include "framework/task/task_ids.h"
#include "stg/background/background_base.h"
#include "stg/bomb/bomb_actions.h"
#include "stg/builtin_images.h"
#include "stg/effect/bomb_stars.h"
#include "stg/game_random.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"

namespace {

constexpr int32_t kBombSound = 5;
constexpr int32_t kStarSound = 6;
constexpr int32_t kHeldFrames = 48;
// CSTGBomb2A1
constexpr int32_t kStreamInvincibility = 300;
constexpr int32_t kStreamLastFrame = 300;
constexpr int32_t kStreamBefore = 180, kStreamEvery = 3, kStreamSoundEvery = 12;
// CSTGBomb2A2
constexpr int32_t kBurstInvincibility = 240;
constexpr int32_t kBurstLastFrame = 240;
constexpr float kBurstSizeStep = 1.2f;
constexpr float kBurstSpin = 2.0f;
constexpr uint32_t kBurstColours[3] = {0xFF303060, 0xFF306030, 0xFF603030};

// A colour byte of the stream: 32 to 160.
uint32_t StreamColourByte() { return static_cast<uint32_t>(TruncateToInt32(stg::RandReal(0.0, 128.0)) + 32); }

}  // namespace

CSTGBomb2A1::CSTGBomb2A1(float px, float py) {
  x = px;
  y = py;
  LoadBombImage(stg::kBomb2AImage);
  DimBackground(kStageBackgroundTaskId);
  MakePlayerInvincible(kStreamInvincibility);
}

void CSTGBomb2A1::Work() {
  const int32_t c = frameCounter;
  if (c > kStreamLastFrame) {
    End();
    return;
  }
  if (c == kHeldFrames) stg::bomb::PlaySound(kBombSound);
  // Frames 51, 54 ... 177 pass, 43 stars in all. Multiples of 12 are also multiples of 3, so the
  // sound test can sit inside this branch; it succeeds ten times, from frame 60 to frame 168.
  if (c > kHeldFrames && c < kStreamBefore && c % kStreamEvery == 0) {
    if (c % kStreamSoundEvery == 0) stg::bomb::PlaySound(kStarSound);
    // Without a player x and y keep their last values, so the stream goes on from the place where
    // the player was last found.
    if (const CSTGPlayerBase* player = stg::FindPlayer()) {
      x = player->x;
      y = player->y;
    }
    // Each random value is drawn in a statement of its own because C++ leaves the evaluation order
    // of function arguments open. Folding the draws into the call, or reordering them, could
    // change which number goes to which property.
    const auto direction = static_cast<float>(RandReal(255.0, 295.0));
    const auto spin = static_cast<float>(RandReal(-3.0, 3.0));
    const auto size = static_cast<float>(RandReal(1.0, 3.0));
    const uint32_t red = StreamColourByte();
    const uint32_t green = StreamColourByte();
    const uint32_t blue = StreamColourByte();
    stg::bomb::AddPiece<CSTGBomb2A1_Star>(x, y, direction, size, spin, platform::D3DCOLOR_ARGB(255, red, green, blue));
    stg::bomb::CollectItemsToPlayer();
  }
  ++frameCounter;
}

CSTGBomb2A2::CSTGBomb2A2(float px, float py) {
  x = px;
  y = py;
  LoadBombImage(stg::kBomb2AImage);
  DimBackground(kStageBackgroundTaskId);
  MakePlayerInvincible(kBurstInvincibility);
}

void CSTGBomb2A2::Work() {
  const int32_t c = frameCounter;
  if (c > kBurstLastFrame) {
    End();
    return;
  }
  if (c == kHeldFrames) {
    stg::bomb::PlaySound(kBombSound);
    for (int32_t k = 0; k < 8; ++k) {
      const auto base = static_cast<float>(45 * k);
      // Neighbouring directions spin opposite ways, and the colours repeat every three directions.
      // For k = 4 the base is 180 degrees, the spin -2 and the colour the second of the table.
      const float spin = k % 2 == 0 ? -kBurstSpin : kBurstSpin;
      const uint32_t colour = kBurstColours[k % 3];
      for (int32_t i = 1; i <= 3; ++i) {
        // The scatter is drawn anew for each star, so the three sizes of one direction do not line
        // up.
        const auto direction = static_cast<float>(base + RandReal(-15.0, 15.0));
        stg::bomb::AddPiece<CSTGBomb2A2_Star>(x, y, direction, kBurstSizeStep * static_cast<float>(i), spin, colour);
      }
    }
  }
  if (c > kHeldFrames) stg::bomb::CollectItemsToPlayer();
  ++frameCounter;
}
