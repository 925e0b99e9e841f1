/*
 * Updates and draws two lasers that share deletion helpers and one stretched-quad routine. The
 * anchored laser recomputes its far end from origin, angle and length, while the moving segment
 * keeps a separate tail point that trails its head. In both, the deletion step comes first and a
 * result of 1 ends the update at once. Collision goes to the segment registration, and drawing
 * goes to the sprite batches of the shot manager.
 */
#include "stg/shot/obj_laser.h"

#include <cmath>

#include "framework/graphics/sprite_list.h"
#include "framework/math/int_truncate.h"
#include "platform/gl/d3dx_math.h"
#include "stg/item/item_manager_task.h"
#include "stg/play_field.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "stg/shot/laser_segment.h"
#include "stg/shot/task_shot.h"

namespace {

constexpr uint32_t kSpecular = 0x00FFFFFF;
constexpr float kDepth = 0.5f;
constexpr uint32_t kGlowColour = 0xFFC0C0C0;
constexpr int32_t kLaserLife = 0x1000000;  // bomb resistant
constexpr int32_t kLaserFadePerFrame = 25;
constexpr int32_t kSegmentFadePerFrame = 4;
constexpr int32_t kItemSpacing = 16;
// The row of items covers at most this much of a laser's length: a script may set any length.
constexpr int32_t kMaxItemReach = 65536;

}  // namespace

CSTGObjLaser::CSTGObjLaser() {
  kind = kKindLaser;
  life = kLaserLife;
  SetGraphic(-65535);
}

// Items appear only when the to-item flag is 1, but the laser dies either way. With length 40 the
// loop places items at 0, 16 and 32, and the call after it adds one at the origin.
void CSTGObjLaser::BecomeItemsAlongLength(int32_t value, bool alongLength) {
  life = 0;
  if (toItem == 1) {
    if (stg::ItemManagerTask* items = stg::GetItemManagerTask()) {
      if (alongLength) {
        const float radians = angle * platform::kDegreeToRadian;
        const float c = std::cos(radians), s = std::sin(radians);
        // A NaN length places no item here: the comparison fails.
        for (int32_t d = 0; d < kMaxItemReach && static_cast<float>(d) < length; d += kItemSpacing) {
          const auto along = static_cast<float>(d);
          items->AddBonusItem(TruncateToInt32(x + along * c), TruncateToInt32(y + along * s), value);
        }
      }
      items->AddBonusItem(TruncateToInt32(x), TruncateToInt32(y), value);
    }
  }
  dying = 1;
  // With the timer already at its limit, the next deletion step removes the laser instead of
  // fading it out.
  fadeTimer = kDyingFrames;
  fadeAlpha = 0;
}

void CSTGObjLaser::ToItem() { BecomeItemsAlongLength(GrazeItemValue(), growth == 1.0f); }

void CSTGObjLaser::Damage(int32_t n, uint8_t flag) {
  // A laser whose life has run out ignores further damage, so it cannot be converted to items a
  // second time.
  if (life <= 0) return;
  life -= n;
  if (life > 0) return;
  BecomeItemsAlongLength(flag == 1 ? 100 : GrazeItemValue(), true);
}

int32_t CSTGObjLaser::UpdateDeletion() {
  StartDyingOnNoLife(0);
  if (dying != 0) {
    // From 255, ten steps leave 5 and the eleventh gives -20, which removes the laser without
    // waiting for the timer.
    fadeAlpha -= kLaserFadePerFrame;
    fadeTimer += 1;
    return fadeTimer >= kDyingFrames || fadeAlpha < 0 ? RemoveSelf() : 0;
  }
  return ClipDeletion();
}

void CSTGObjLaser::Work() {
  if (UpdateDeletion() == 1) return;
  if (delay <= 0) {
    growth += 0.1f;
    // The clamp gives exactly 1.0, which the equality tests in ToItem and in the collision
    // condition below depend on; a sum of 0.1 steps alone need not hit it.
    if (growth > 1.0f) growth = 1.0f;
  }
  if (fadeAlpha < 0) fadeAlpha = 0;
  AnimationStep();
  OpenGrazeWindow();
  const CAngleCosSin& heading = Heading();
  const float endX = x + heading.Cos() * length;
  const float endY = y + heading.Sin() * length;
  // An enemy laser hurts only once fully grown; a player or spell laser from its first frame.
  if (fadeAlpha == 255 && dying == 0 && hitsPlayer == 1 && (side != kSideEnemy || growth == 1.0f))
    stg::RegisterLaserSegment(this, side, x, y, endX, endY, width);
  frameCounter += 1;
  // Counted down after the growth test, so a delay of 3 holds growth back for three updates and
  // the fourth is the first to widen the laser.
  delay -= 1;
}

void CSTGObjLaser::AddLaserQuad(CSpriteList* batch, float x0, float y0, float reach, float widthScale,
                                uint32_t colour) {
  if (batch == nullptr) return;
  quadRoll_.Update(angle + 270.0f);
  // The quad's bottom edge sits at the start point and its top edge at the reach. At angle 90 the
  // roll is 360, no turn at all, so the quad extends along positive y. Half widths are truncated:
  // a width of 15 spans -7 to 7.
  batch->AddSprite3DRolled(rect.left, rect.top, rect.right, rect.bottom, TruncateToInt32(-width * 0.5f),
                           TruncateToInt32(reach), TruncateToInt32(width * 0.5f), 0, x0, y0, kDepth, widthScale, 1.0f,
                           quadRoll_.Cos(), quadRoll_.Sin(), colour, kSpecular);
}

void CSTGObjLaser::AddOriginGlow() const {
  CSTGTaskShot* manager = GetShotManager();
  if (manager == nullptr) return;
  CSpriteList* batch = manager->GetBatch(CSTGTaskShot::kBuiltinAdditive);
  for (const uint32_t colour : {delayColour, kGlowColour})
    batch->AddSpriteRolled(kDelayFlashRect.left, kDelayFlashRect.top, kDelayFlashRect.right, kDelayFlashRect.bottom,
                           x, y, kDepth, 2.0f, 2.0f, 1.0f, 0.0f, colour, kSpecular);  // unrolled
}

void CSTGObjLaser::Render() {
  CSTGTaskShot* manager = GetShotManager();
  if (manager == nullptr) return;
  const auto f = static_cast<float>(fadeAlpha);
  // The blend is additive, so fading darkens the colour channels while the packed alpha stays 255.
  // With fadeAlpha 255, alpha 128 and a factor of 1, a channel comes to 128.
  const uint32_t colour = PackColour(255.0f, f * factorRed * alpha / 255.0f, f * factorGreen * alpha / 255.0f,
                                     f * factorBlue * alpha / 255.0f);
  CSpriteList* batch = side == kSideEnemy ? EnemyBatch(true) : manager->GetBatch(CSTGTaskShot::kPlayerAdditive);
  AddLaserQuad(batch, x, y, length, growth, colour);
  if (dying == 0 && originGlow == 1) AddOriginGlow();
}

CSTGLaser211::CSTGLaser211(float x0, float y0, float speed0, float angle0, float length0, int32_t width0,
                           int32_t code, int32_t delay0) {
  x = x0;
  y = y0;
  speed = speed0;
  angle = angle0;
  SetGraphic(code);
  width = static_cast<float>(width0);
  tailX = x0;
  tailY = y0;
  side = kSideEnemy;
  delay = delay0;
  length = length0;
  life = 5;
  const CSTGTaskShot* manager = GetShotManager();
  // Under this direction type the given angle is an offset from the line to the player: 0 heads
  // straight at it, 15 passes 15 degrees to one side. It is resolved once, so later player
  // movement does not bend the path.
  if (manager != nullptr && manager->directionType == CSTGTaskShot::kDirectionPlayer) angle += GetAngleToPlayer();
  originGlow = 0;
}

float CSTGLaser211::TailToHead() const {
  const float dx = x - tailX, dy = y - tailY;
  return std::sqrt(dx * dx + dy * dy);
}

int32_t CSTGLaser211::UpdateDeletion() {
  StartDyingOnNoLife(0);
  if (dying != 0) {
    fadeAlpha -= kSegmentFadePerFrame;
    fadeTimer += 1;
    // Only the timer ends this fade: 60 steps of 4 take 240 off 255, leaving 15.
    return fadeTimer >= kDyingFrames ? RemoveSelf() : 0;
  }
  // A kill time of 0 does not remove a segment whose delay is still above 1.
  if (killTime == 0 && delay <= 1) return RemoveSelf();
  // The play field itself, without the bullets' margin; the auto-delete flag is not consulted.
  const stg::PlayField field = stg::GetPlayField();
  // The tail is tested rather than the head, so a segment can slide out through the edge before it
  // is removed. A dying segment has already returned above.
  if (tailX < static_cast<float>(field.left) || tailX > static_cast<float>(field.left + field.width) ||
      tailY < static_cast<float>(field.top) || tailY > static_cast<float>(field.top + field.height))
    return RemoveSelf();
  CountDownKillTime();
  return 0;
}

void CSTGLaser211::Work() {
  if (UpdateDeletion() == 1) return;
  // While delayed, the segment neither moves nor collides; Render shows the delay flash instead.
  if (delay >= 1) {
    delay -= 1;
    return;
  }
  // The tail follows once the segment is longer than its length (measured before this frame's step).
  const float before = TailToHead();
  step_.Update(angle);
  const float dx = step_.Cos() * speed, dy = step_.Sin() * speed;
  x += dx;
  y += dy;
  // With length 100 and speed 8, the head is 104 ahead after 13 moves. From the 14th both ends
  // move by the same step, so the segment stays 104 long.
  if (before > length) {
    tailX += dx;
    tailY += dy;
  }
  AnimationStep();
  OpenGrazeWindow();
  // A dying segment keeps moving and being drawn but no longer registers a collision.
  if (dying == 0) stg::RegisterLaserSegment(this, kSideEnemy, tailX, tailY, x, y, width);
  frameCounter += 1;
}

void CSTGLaser211::Render() {
  if (delay > 0) {
    AddDelayFlash();
    return;
  }
  const auto f = static_cast<float>(fadeAlpha);
  // The quad starts at the tail and reaches the head, so it matches the collision segment. The
  // width factor is fixed at 1 because this kind's update does not advance growth.
  AddLaserQuad(EnemyBatch(true), tailX, tailY, TailToHead(), 1.0f,
               PackColour(255.0f, f * factorRed, f * factorGreen, f * factorBlue));
}
