/*
 * Runs a timed ring that follows the player and has two phases sharing one countdown. Until it is
 * broken, each Work call derives the scale from the time left; Break restarts the countdown, after
 * which the ring fades and grows while its reach converts enemy shots. Render only draws the state
 * Work left behind.
 */
#include "stg/effect/aurelith_border.h"

#include <algorithm>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "stg/background/background_base.h"
#include "stg/builtin_images.h"
#include "stg/effect/effect_colour.h"
#include "stg/item/item_manager.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kRingLeft = 128, kRingTop = 384, kRingRight = 255, kRingBottom = 511;
constexpr float kDepth = 0.5f;
constexpr int32_t kStartSound = 15;
constexpr int32_t kBreakSound = 16;
// Per broken frame: darkening, widening of the reach and of the drawn ring.
constexpr float kBrokenFade = 12.0f;
constexpr float kBrokenReach = 26.0f;
constexpr float kBrokenGrowth = 0.2f;

void PlaySound(int32_t id) {
  if (stg::SystemServices* services = stg::GetSystemServices()) services->PlaySystemSE(id);
}

}  // namespace

CSTGAurelith::CSTGAurelith(int32_t duration)
    : timer(duration), step(duration > 0 ? 1.0f / static_cast<float>(duration) : 0.0f) {
  if (const CSTGPlayerBase* player = stg::FindPlayer()) {
    x = player->x;
    y = player->y;
  }
  if (CTaskManager* tasks = stg::GetGameTaskManager()) {
    CTaskWorkSpace* task = tasks->GetTask(kStageBackgroundTaskId);
    // The cast gives null both for a missing task and for one of another type, so either way
    // nothing is dimmed.
    if (auto* background = dynamic_cast<CSTGBackGroundBase*>(task)) background->SetDark(1);
  }
  PlaySound(kStartSound);
}

// Reuses the timer for the second phase, so whatever time was left is discarded. Another call
// would restart the countdown but keep the reach and fade already gained.
void CSTGAurelith::Break() {
  broken = 1;
  timer = kBrokenFrames;
  PlaySound(kBreakSound);
}

void CSTGAurelith::Work() {
  // Tested before the decrement, so a timer of 0 still gets a full frame: starting from 2, the
  // calls at 2, 1 and 0 do work and the fourth ends the effect.
  if (timer < 0) {
    End();
    return;
  }
  // Without a player the ring stays at its last position and collects nothing, but its countdown
  // goes on.
  if (const CSTGPlayerBase* player = stg::FindPlayer()) {
    x = player->x;
    y = player->y;
    if (CSTGItemManager* items = GetItemManager()) items->CollectAllItems(0);
  }
  if (broken != 0) {
    // From 255 the fade reaches 0 on the 22nd broken frame; the reach keeps widening after that,
    // so shots are still converted once the ring can no longer be seen.
    fade = std::max(fade - kBrokenFade, 0.0f);
    radius += kBrokenReach;
    scale += kBrokenGrowth;
    if (CSTGTaskShot* shots = GetShotManager()) shots->DamageEnemyShotsToItemsInCircle(x, y, radius, 1);
  } else {
    // With a duration of 120, a timer of 60 gives a scale of 0.5.
    scale = std::min(static_cast<float>(timer) * step, 1.0f);
    rotation -= 0.5f;
  }
  --timer;
}

void CSTGAurelith::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  CTexture* sheet = textures != nullptr ? textures->FindTexture(stg::kSystemImage) : nullptr;
  if (graphics == nullptr || sheet == nullptr) return;
  graphics->SetTextureFilter(kFilterLinear);
  graphics->SetBlendMode(kBlendAdd);
  // Under additive blending the colour sets the strength: a fade of 0 draws black, which adds
  // nothing, so alpha can stay at 255.
  const uint32_t v = stg::ColourByte(fade);
  sheet->DrawRotated(kRingLeft, kRingTop, kRingRight, kRingBottom, x, y, kDepth, scale, scale, 0.0f, 0.0f, rotation,
                     platform::D3DCOLOR_ARGB(255, v, v, v), kSpecular);
}
