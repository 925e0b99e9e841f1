/*
 * Flies a player bullet straight ahead: the constructor copies rectangle, opacity and spin from a
 * shot-data record, Work animates, moves and registers damage circles, and Render queues one quad
 * from the state Work left.
 */
#include "stg/shot/player_shot01.h"

#include "framework/graphics/blend_mode.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "stg/shot/player_shot_support.h"
#include "stg/shot/shot_data_record.h"

CSTGPlayerShot01::CSTGPlayerShot01(float x0, float y0, float speed0, float angle0, double damage0, int32_t life0,
                                   int32_t graphicId) {
  x = x0;
  y = y0;
  speed = speed0;
  angle = angle0;
  damage = damage0;
  life = life0;
  const CSTGTaskShot* manager = GetShotManager();
  if (manager == nullptr) return;
  const CSTGShotDataRecord& record = manager->GetPlayerShotData()[static_cast<size_t>(ShotDataIndex(graphicId))];
  shotData = &record;
  rect = record.rect;
  fadeAlpha = record.alpha;
  TakeSpinOf(record);
}

void CSTGPlayerShot01::Work() {
  AnimationStep();
  MoveAlongAngle();
  if (stg::OutsidePlayerShotScreen(x, y) || life <= 0) {
    // Removal destroys this object, so no member may be read after it.
    RemoveSelf();
    return;
  }
  RegisterDamageCircles(x, y, rect, angle, damage);
}

void CSTGPlayerShot01::Render() {
  if (shotData == nullptr) return;
  const bool alphaBatch = dying == 0 && shotData->render == kBlendAlpha;
  // The fade fills all four bytes, so 128 gives 0x80808080 and the colour darkens together with
  // the alpha.
  const auto f = static_cast<uint32_t>(fadeAlpha) & 0xFFu;
  stg::AddPlayerShotQuad(alphaBatch ? CSTGTaskShot::kPlayerAlpha : CSTGTaskShot::kPlayerAdditive, rect, x, y, 1.0f,
                         1.0f, static_cast<float>(angle + 90.0f + graphicAngle), f << 24 | f << 16 | f << 8 | f);
}
