/*
 * Carries a shot from its first frame to its removal and registers its collision circles.
 * BeginFrame runs UpdateDeletion first, which fades a dying shot or removes one that timed out or
 * left the field, then counts the delay down; animation, motion and circles are separate steps for
 * derived classes to call. Hits lower the life, and dying, fadeTimer and fadeAlpha carry the
 * outcome to the next update. Removal destroys the object, so after a 1 from RemoveSelf, DyingStep
 * or UpdateDeletion, or a false from BeginFrame, the caller must stop.
 */
#include "stg/shot/shot_base.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/math/int_truncate.h"
#include "platform/gl/d3dx_math.h"
#include "stg/hit/hit_registry_task.h"
#include "stg/item/item_manager_task.h"
#include "stg/game_random.h"
#include "stg/play_field.h"
#include "stg/shot/shot_data_record.h"
#include "stg/hit/task_hit.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"

namespace {

// A chain never has more circles than this: no rectangle of a 4096-pixel image needs more, and a
// 1 x 100000 rectangle would otherwise register 100000 circles per bullet per frame.
constexpr int64_t kMaxChainCircles = 4096;

constexpr int32_t kFadePerFrame = 4;
constexpr int32_t kFieldMargin = 64;

}  // namespace

int32_t CSTGShotBase::GrazeItemValue() {
  const CSTGSystem* scene = GetSTGSystem();
  // The integer division comes first, so the value grows by 10 per full 40 grazes: 399 gives 9 *
  // 10 + 300 = 390.
  return (scene != nullptr ? scene->GetScore().graze : 0) / 40 * 10 + 300;
}

CSTGShotBase::CSTGShotBase() { kind = kKindShot; }

CSTGShotBase::~CSTGShotBase() {
  if (CSTGTaskShot* manager = GetShotManager()) manager->ReleaseId(id, this);
  // Circles are registered with this shot's pointer, so the registry must forget it before the
  // memory goes; the flag skips the lookup for shots without records.
  if (hasHitRecords) {
    if (CSTGTaskHit* registry = GetSTGTaskHit()) registry->ForgetBullet(this);
  }
}

// Leaves dying alone: a shot brought to 0 here is picked up by StartDyingOnNoLife in
// UpdateDeletion and fades without a bonus item.
void CSTGShotBase::MarkHit(int32_t n) {
  life -= n;
  canGraze = 0;
  deleteRequest = 1;
}

void CSTGShotBase::BecomeBonusItem(int32_t value) {
  life = 0;
  if (toItem == 1) {
    if (stg::ItemManagerTask* items = stg::GetItemManagerTask())
      items->AddBonusItem(TruncateToInt32(x), TruncateToInt32(y), value);
  }
  dying = 1;
  // The full timer makes the next DyingStep remove the shot without a fade; alpha 0 hides it until
  // then.
  fadeTimer = kDyingFrames;
  fadeAlpha = 0;
}

void CSTGShotBase::Damage(int32_t n, uint8_t flag) {
  // A shot already out of life returns here, so repeated damage yields no second item.
  if (life <= 0) return;
  life -= n;
  if (life > 0) return;
  BecomeBonusItem(flag == 1 ? 100 : GrazeItemValue());
}

void CSTGShotBase::ToItem() { BecomeBonusItem(GrazeItemValue()); }

int32_t CSTGShotBase::RemoveSelf() {
  CSTGTaskShot* manager = GetShotManager();
  return manager != nullptr && manager->RemoveShot(this) ? 1 : 0;
}

void CSTGShotBase::StartDyingOnNoLife(int32_t timer) {
  // The dying test keeps a running fade from being restarted every frame.
  if (dying != 0 || life > 0) return;
  dying = 1;
  fadeTimer = timer;
  fadeAlpha = 255;
}

int32_t CSTGShotBase::DyingStep() {
  // From 255, sixty steps of 4 end at 15, so a full fade never drops below 0.
  fadeAlpha -= kFadePerFrame;
  fadeTimer += 1;
  return fadeTimer >= kDyingFrames ? RemoveSelf() : 0;
}

int32_t CSTGShotBase::UpdateDeletion() {
  StartDyingOnNoLife(0);
  if (dying != 0) return DyingStep();
  if (killTime == 0 && delay <= 1) return RemoveSelf();
  const stg::PlayField field = stg::GetPlayField();
  if (x < static_cast<float>(field.left - kFieldMargin) ||
      x > static_cast<float>(field.left + field.width + kFieldMargin) ||
      y < static_cast<float>(field.top - kFieldMargin) || y > static_cast<float>(field.top + field.height + kFieldMargin))
    return RemoveSelf();
  CountDownKillTime();
  return 0;
}

bool CSTGShotBase::BeginFrame() {
  if (UpdateDeletion() == 1) return false;
  if (delay >= 1) {
    // A delay of 3 swallows three frames; the kill time, counted in UpdateDeletion, stands still
    // meanwhile.
    delay -= 1;
    return false;
  }
  return true;
}

void CSTGShotBase::AnimationStep() {
  if (shotData == nullptr) return;
  graphicAngle += angularVelocity;
  if (shotData->animated == 0 || shotData->frames.empty()) return;
  const auto count = static_cast<int32_t>(shotData->frames.size());
  // A graphic change may leave the index past the new record's frames: start that record afresh.
  if (animationFrame < 0 || animationFrame >= count) {
    animationFrame = 0;
    animationTimer = 0;
  }
  const auto& frame = shotData->frames[static_cast<size_t>(animationFrame)];
  rect = frame.rect;
  // A duration of 3 shows the frame for three calls, as the rectangle is taken before the timer
  // moves on.
  animationTimer += 1;
  if (animationTimer >= frame.duration) {
    animationTimer = 0;
    animationFrame = animationFrame + 1 < count ? animationFrame + 1 : 0;
  }
}

void CSTGShotBase::TakeSpinOf(const CSTGShotDataRecord& record) {
  if (record.spinMin != 0.0 && record.spinMax != 0.0) angularVelocity = stg::RandReal(record.spinMin, record.spinMax);
}

void CSTGShotBase::MoveAlongAngle() {
  const CAngleCosSin& heading = Heading();
  x += heading.Cos() * speed;
  y += heading.Sin() * speed;
}

void CSTGShotBase::RegisterHitCircles(float cx, float cy, const SourceRect& area, float direction) {
  RegisterCircles(cx, cy, area, direction, false, 0.0);
}

void CSTGShotBase::RegisterDamageCircles(float cx, float cy, const SourceRect& area, float direction,
                                         double amount) {
  RegisterCircles(cx, cy, area, direction, true, amount);
}

void CSTGShotBase::RegisterCircles(float cx, float cy, const SourceRect& area, float direction, bool withDamage,
                                   double amount) {
  if (dying != 0) return;
  stg::HitRegistryTask* registry = stg::GetHitRegistryTask();
  if (registry == nullptr) return;
  // Sides are computed in 64 bits: a shot-data rectangle may span the whole int32 range.
  const int64_t w = std::llabs(static_cast<int64_t>(area.right) - area.left);
  const int64_t h = std::llabs(static_cast<int64_t>(area.bottom) - area.top);
  // An empty side would divide by zero in the circle count below.
  if (w == 0 || h == 0) return;
  // A 16 x 48 area on the player side gives size 8 and three circles, at -8, 0 and 8 along the
  // direction; for an enemy shot 16 / 3 - 3 = 2 is raised to 3.
  int64_t size = std::min(w, h);
  const int64_t longSide = std::max(w, h), shortSide = size;
  if (withDamage || side == kSidePlayer) {
    size /= 2;
  } else if (side == kSideEnemy) {
    size = std::max<int64_t>(size / 3 - 3, 3);
    const auto r = static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
    if (!registry->IsNearPlayerBody(TruncateToInt32(cx), TruncateToInt32(cy), r)) return;
  }
  // Counted after the near-player test: most enemy bullets are far and register nothing.
  const int64_t count = std::min(longSide / shortSide, kMaxChainCircles);
  const float radians = direction * platform::kDegreeToRadian;
  const float c = std::cos(radians), s = std::sin(radians);
  const auto step = static_cast<float>(size);
  const float back = static_cast<float>(count / 2 * size);
  const float startX = cx - back * c, startY = cy - back * s;
  for (int64_t i = 0; i < count; ++i) {
    const float along = static_cast<float>(i * size);
    const float px = startX + along * c, py = startY + along * s;
    if (withDamage)
      registry->AddShotCircleWithDamage(px, py, step, amount, 0, this);
    else
      registry->AddShotCircle(px, py, step, side, 0, this);
  }
}
