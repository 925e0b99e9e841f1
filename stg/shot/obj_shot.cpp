/*
 * Implements the script-controlled bullet and three plain bullets built on it, along with the clip
 * and kill-time rule that lasers share. Constructors store the start values first and then finish
 * with graphic, side and aim. A frame begins with a check that can end it early, after which the
 * bullet moves and registers its collision at the new position. The accelerating kinds replace
 * only that frame and keep the same deletion and drawing.
 */
#include "stg/shot/obj_shot.h"

#include <cmath>
#include <cstdlib>

#include "framework/graphics/blend_mode.h"
#include "stg/aim_angle.h"
#include "stg/hit/hit_registry_task.h"
#include "stg/shot/task_shot.h"

CSTGObjShot::CSTGObjShot() {
  life = 5;
  SetGraphic(-65536);
}

void CSTGObjShot::Place(float x0, float y0, float speed0, float angle0, int32_t delay0, int32_t life0) {
  x = x0;
  y = y0;
  speed = speed0;
  angle = angle0;
  delay = delay0;
  life = life0;
}

void CSTGObjShot::FinishConstruction(int32_t code) {
  SetGraphic(code);
  side = kSideEnemy;
  const CSTGTaskShot* manager = GetShotManager();
  // Aiming adds to the angle, so Place must already have stored it; calling it afterwards would
  // overwrite the aim.
  if (manager != nullptr && manager->directionType == CSTGTaskShot::kDirectionPlayer) angle += GetAngleToPlayer();
}

// Defined beside the bullets' deletion, which inlines it.
int32_t CSTGShotBase::ClipDeletion() {
  // Without auto-delete, neither a kill time of 0 nor the clip rectangle removes the shot. A
  // position exactly on the clip edge counts as inside.
  if (autoDelete == 1) {
    if (killTime == 0 && delay <= 1) return RemoveSelf();
    const CSTGTaskShot* manager = GetShotManager();
    if (manager != nullptr && (x < manager->clipLeft || x > manager->clipRight || y < manager->clipTop ||
                               y > manager->clipBottom))
      return RemoveSelf();
  }
  CountDownKillTime();
  return 0;
}

int32_t CSTGObjShot::UpdateDeletion() {
  // A player- or spell-side bullet is gone at the update after its life ran out.
  StartDyingOnNoLife(side == kSidePlayer || side == kSideSpell ? 60 : 0);
  // A dying bullet skips the clip and kill-time tests and leaves only through its dying step.
  if (dying != 0) return DyingStep();
  return ClipDeletion();
}

void CSTGObjShot::RegisterBySide() {
  if (hitsPlayer != 1) return;
  switch (side) {
    case kSideEnemy:
      RegisterHitCircles(x, y, rect, angle);
      break;
    case kSidePlayer:
      RegisterDamageCircles(x, y, rect, angle, damage);
      break;
    case kSideSpell:
      if (stg::HitRegistryTask* registry = stg::GetHitRegistryTask()) {
        // Widening to 64 bits keeps the subtraction from overflowing, and the absolute value
        // accepts a rectangle whose right lies before its left. A rectangle from 32 to 52 is 20
        // wide, giving a radius of 20.
        const auto width = static_cast<float>(std::llabs(static_cast<int64_t>(rect.right) - rect.left));
        registry->AddDamageCircle(x, y, width * 0.5f + 10.0f, kSideSpell, damage, 1, id, stg::DamageOwnerKind::kShot);
      }
      break;
    default:
      break;  // another side registers nothing
  }
}

void CSTGObjShot::Work() {
  if (!BeginFrame()) return;
  AnimationStep();
  MoveAlongAngle();
  RegisterBySide();
}

void CSTGObjShot::Render() {
  const bool enemy = side == kSideEnemy;
  if (enemy && delay > 0) {
    AddDelayFlash();
    return;
  }
  // Player- and spell-side bullets are drawn only from a record, in the player batches.
  if (!enemy && shotData == nullptr) return;
  // A dying bullet is drawn additively whatever its record says. Otherwise the record's blend
  // decides, or the big-graphic flag when there is no record.
  const bool additive = dying != 0 || (shotData != nullptr ? shotData->render != kBlendAlpha
                                                           : bigGraphic != 0);
  const auto f = static_cast<float>(fadeAlpha);
  // Fading has to follow the blend: additive drawing darkens the colours, alpha drawing lowers the
  // alpha. With fadeAlpha 128, alpha 255 and factors of 1, the first packs 255, 128, 128, 128 and
  // the second 128, 255, 255, 255.
  const uint32_t colour =
      additive ? PackColour(255.0f, f * factorRed * alpha / 255.0f, f * factorGreen * alpha / 255.0f,
                            f * factorBlue * alpha / 255.0f)
               : PackColour(f * alpha / 255.0f, 255.0f * factorRed, 255.0f * factorGreen, 255.0f * factorBlue);
  CSpriteList* batch = nullptr;
  if (enemy) {
    batch = EnemyBatch(additive);
  } else if (CSTGTaskShot* manager = GetShotManager()) {
    batch = manager->GetBatch(additive ? CSTGTaskShot::kPlayerAdditive : CSTGTaskShot::kPlayerAlpha);
  }
  AddOwnQuad(batch, GraphicRoll(), colour);
}

CSTGShot301::CSTGShot301(float x0, float y0, float speed0, float angle0, int32_t code, int32_t delay0,
                         int32_t life0) {
  Place(x0, y0, speed0, angle0, delay0, life0);
  FinishConstruction(code);
}

CSTGShot311::CSTGShot311(float x0, float y0, float speed0, float angle0, float acceleration0, float maximum0,
                         int32_t code, int32_t delay0, int32_t life0)
    : acceleration(acceleration0), maximumSpeed(maximum0) {
  Place(x0, y0, speed0, angle0, delay0, life0);
  FinishConstruction(code);
}

void CSTGShot311::Work() {
  if (!BeginFrame()) return;
  AnimationStep();
  // The speed changes before the move, so the new value already counts this frame. Speed 2 with
  // acceleration 0.5 and maximum 3 moves by 2.5, then 3, and stays there.
  speed = stg::Accelerate(speed, acceleration, maximumSpeed);
  MoveAlongAngle();
  RegisterHitCircles(x, y, rect, angle);
  frameCounter += 1;
}

CSTGShot321::CSTGShot321(float x0, float y0, float vx, float vy, float ax, float ay, float maxX, float maxY,
                         int32_t code, int32_t delay0, int32_t life0)
    : velocityX(vx), velocityY(vy), accelerationX(ax), accelerationY(ay), maximumX(maxX), maximumY(maxY) {
  // Speed and angle start at zero because this kind moves by its velocity pair instead.
  Place(x0, y0, 0.0f, 0.0f, delay0, life0);
  FinishConstruction(code);
}

void CSTGShot321::Work() {
  if (!BeginFrame()) return;
  // Each axis is limited on its own, and an axis with zero acceleration is never clamped to its
  // maximum.
  velocityX = stg::Accelerate(velocityX, accelerationX, maximumX);
  velocityY = stg::Accelerate(velocityY, accelerationY, maximumY);
  x += velocityX;
  y += velocityY;
  // Taken from the updated velocity before registering, so the hit circles line up with this
  // frame's direction of travel.
  angle = stg::VelocityAngle(velocityX, velocityY);
  AnimationStep();
  RegisterHitCircles(x, y, rect, angle);
  frameCounter += 1;
}
