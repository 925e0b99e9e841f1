/*
 * Turns a graphic code into a source rectangle, a delay colour and, for table records, a spin,
 * then draws the shot as one rolled quad in a batch of the shot manager. SetGraphic and
 * SetPlayerGraphic pass table records to UseRecord; shotData stays null for a built-in graphic,
 * and the batch, roll and blend choices branch on that. The colour factors copied at construction
 * tint both the delay colour and the quad.
 */
#include "stg/shot/shot_type01.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/blend_mode.h"
#include "framework/graphics/sprite_list.h"
#include "framework/math/int_truncate.h"
#include "framework/task/task_manager.h"
#include "stg/aim_angle.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "stg/shot/shot_data_record.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/system_services.h"

namespace {

constexpr uint32_t kSpecular = 0x00FFFFFF;
constexpr float kDepth = 0.5f;

}  // namespace

CSTGShotType01::CSTGShotType01() {
  if (const CSTGTaskShot* manager = GetShotManager()) {
    factorRed = manager->shotColourRed;
    factorGreen = manager->shotColourGreen;
    factorBlue = manager->shotColourBlue;
  }
}

void CSTGShotType01::SetGraphic(int32_t code) {
  // Cleared first, so a shot switched from a record to a built-in code does not keep drawing from
  // the user batch.
  shotData = nullptr;
  graphic = code;
  if (IsBuiltinShotGraphicCode(code)) {
    const BuiltinShotGraphic* cell = FindBuiltinShotGraphic(code);
    rect = cell != nullptr ? cell->rect : SourceRect{};
    // A built-in code without a cell leaves an empty rectangle, which AddOwnQuad skips, and the
    // earlier delay colour.
    if (cell != nullptr) delayColour = MakeShotDelayColour(cell->delay, factorRed, factorGreen, factorBlue);
    bigGraphic = cell != nullptr && cell->big ? 1 : 0;
    return;
  }
  CSTGTaskShot* manager = GetShotManager();
  if (manager == nullptr) return;
  UseRecord(manager->GetUserShotData()[static_cast<size_t>(ShotDataIndex(code))]);
  bigGraphic = 0;
}

void CSTGShotType01::SetPlayerGraphic(int32_t id) {
  CSTGTaskShot* manager = GetShotManager();
  if (manager == nullptr) return;
  shotData = nullptr;
  UseRecord(manager->GetPlayerShotData()[static_cast<size_t>(ShotDataIndex(id))]);
}

void CSTGShotType01::UseRecord(const CSTGShotDataRecord& record) {
  shotData = &record;
  rect = record.rect;
  // The factors are baked in here, so changing them afterwards tints the quad but not the flash
  // until a graphic is set again.
  delayColour = MakeShotDelayColour({128, record.delayRed, record.delayGreen, record.delayBlue}, factorRed,
                                    factorGreen, factorBlue);
  TakeSpinOf(record);
}

float CSTGShotType01::GetAngleToPlayer() const {
  const CSTGPlayerBase* player = stg::FindPlayer();
  if (player == nullptr) return 90.0f;
  return stg::AimAngle(player->x - x, player->y - y);
}

void CSTGShotType01::Work() {
  if (!BeginFrame()) return;
  AnimationStep();
  MoveAlongAngle();
  // Registered after the move, so the circles lie where Render will draw the quad.
  RegisterHitCircles(x, y, rect, angle);
  frameCounter += 1;
}

void CSTGShotType01::AddDelayFlash() const {
  CSTGTaskShot* manager = GetShotManager();
  if (manager == nullptr) return;
  // The flash shrinks as the delay runs down: a delay of 45 or more gives the cap of 3.5, 15 gives
  // 1.5 and 1 about 0.57.
  const float scale = std::min(static_cast<float>(delay) * (1.0f / 15.0f) + 0.5f, 3.5f);
  manager->GetBatch(CSTGTaskShot::kBuiltinAdditive)
      ->AddSprite(kDelayFlashRect.left, kDelayFlashRect.top, kDelayFlashRect.right, kDelayFlashRect.bottom, x, y,
                  kDepth, scale, scale, 0.0f, 0.0f, angle, delayColour, kSpecular);
}

void CSTGShotType01::AddOwnQuad(CSpriteList* batch, float roll, uint32_t colour) {
  // An empty rectangle (no graphic) covers no pixel.
  if (batch == nullptr || rect.left == rect.right || rect.top == rect.bottom) return;
  roll_.Update(roll);
  batch->AddSpriteRolled(rect.left, rect.top, rect.right, rect.bottom, x, y, kDepth, 1.0f, 1.0f, roll_.Cos(),
                         roll_.Sin(), colour, kSpecular);
}

CSpriteList* CSTGShotType01::EnemyBatch(bool additive) const {
  CSTGTaskShot* manager = GetShotManager();
  if (manager == nullptr) return nullptr;
  if (shotData != nullptr) return manager->GetBatch(additive ? CSTGTaskShot::kUserAdditive : CSTGTaskShot::kUserAlpha);
  return manager->GetBatch(additive ? CSTGTaskShot::kBuiltinAdditive : CSTGTaskShot::kBuiltinAlpha);
}

float CSTGShotType01::GraphicRoll() const {
  const float roll = angle + 90.0f;
  return shotData != nullptr ? static_cast<float>(roll + graphicAngle) : roll;
}

void CSTGShotType01::Render() {
  if (delay > 0) {
    AddDelayFlash();
    return;
  }
  // A dying shot turns additive whatever its graphic, since its fade scales the colour channels:
  // fadeAlpha 128 with a red factor of 0.5 packs red 64, and black adds nothing. The alpha branch
  // ignores fadeAlpha.
  const bool additive = dying != 0 || (shotData != nullptr ? shotData->render != kBlendAlpha
                                                           : bigGraphic != 0);
  const auto f = static_cast<float>(fadeAlpha);
  const uint32_t colour = additive ? PackColour(255.0f, f * factorRed, f * factorGreen, f * factorBlue)
                                   : PackColour(255.0f, 255.0f * factorRed, 255.0f * factorGreen, 255.0f * factorBlue);
  AddOwnQuad(EnemyBatch(additive), GraphicRoll(), colour);
}
