/*
 * Moves a laser's head, records its path as a trail of points, and turns that trail into collision
 * segments and a textured strip. Each Work lets UpdateDeletion end the laser first, then waits out
 * the delay, and only then moves, extends and registers the trail, so Render draws the points that
 * were just registered.
 */
#include "stg/shot/sinuatable_laser.h"

#include <algorithm>

#include "framework/graphics/rolled_strip_buffer.h"
#include "framework/math/int_truncate.h"
#include "stg/shot/laser_segment.h"
#include "stg/shot/task_shot.h"

namespace {

constexpr uint32_t kSpecular = 0x00FFFFFF;

bool OutsideClip(const CSTGTaskShot& manager, float x, float y) {
  return x < manager.clipLeft || x > manager.clipRight || y < manager.clipTop || y > manager.clipBottom;
}

}  // namespace

CSTGObjSinuatableLaser::CSTGObjSinuatableLaser() {
  kind = kKindSinuateLaser;
  life = 0x10000;
}

int32_t CSTGObjSinuatableLaser::UpdateDeletion() {
  StartDyingOnNoLife(0);
  if (dying != 0) return DyingStep();
  if (!trail_.Empty() && autoDelete == 1) {
    if (killTime == 0 && delay <= 1) return RemoveSelf();
    const CSTGTaskShot* manager = GetShotManager();
    const LaserTrailPoint& oldest = trail_.Oldest();
    // A laser whose head has left stays while its oldest point is still inside; a point on the
    // border counts as inside.
    if (manager != nullptr && OutsideClip(*manager, x, y) && OutsideClip(*manager, oldest.x, oldest.y))
      return RemoveSelf();
  }
  CountDownKillTime();
  return 0;
}

void CSTGObjSinuatableLaser::ExtendTrail() {
  trail_.PushNewest(x, y, angle);
  // One point joins and at most one leaves per call: with length 8, the ninth point pushes out the
  // first.
  if (static_cast<int64_t>(trail_.Size()) > length) trail_.DropOldest();
}

void CSTGObjSinuatableLaser::RegisterTrail(int32_t asSide) { stg::RegisterTrailSegments(this, trail_, asSide, width); }

void CSTGObjSinuatableLaser::Work() {
  // After a 1 the laser may already be destroyed, so no member may be touched.
  if (UpdateDeletion() == 1) return;
  if (delay > 0) {
    delay -= 1;
    return;
  }
  if (length < kMinimumLength) return;
  MoveAlongAngle();
  ExtendTrail();
  AnimationStep();
  OpenGrazeWindow();
  if (dying == 0 && hitsPlayer == 1) RegisterTrail(side);
  frameCounter += 1;
}

void CSTGObjSinuatableLaser::AddTrailQuads(CSpriteList* batch, bool withObjectAlpha) const {
  if (batch == nullptr || length < kMinimumLength) return;
  const float step = static_cast<float>(static_cast<int64_t>(rect.bottom) - rect.top) / static_cast<float>(length);
  const int32_t left = TruncateToInt32(-width * 0.5f);
  const int32_t top = TruncateToInt32(step);
  const int32_t right = TruncateToInt32(width * 0.5f);
  const int32_t half = length / 2;
  const int32_t fall = 255 / length;
  // The slices are kept between draws and matched by comparing this struct, so the lambda may use
  // only values held here or derived from them; one left out would leave stale slices.
  const SliceLook look{length, fadeAlpha, step, factorRed, factorGreen, factorBlue, alpha, withObjectAlpha, rect.top};
  const auto srcTop = static_cast<float>(look.srcTop);
  const size_t n = trail_.Size();
  const TrailSliceLook* slices = looks_.For(look, SliceState{look.fullAlpha, 0.0f}, n, static_cast<size_t>(length),
                                            [&](SliceState& state, size_t k) {
    int32_t& a = state.alpha;
    a -= fall;
    // With length 40 and fadeAlpha 255, point 10 gets 128 and point 19 gets 243; from point 20 on
    // each loses 6, down to 123 at point 39.
    if (k < static_cast<size_t>(half)) a = static_cast<int32_t>(static_cast<int64_t>(k) * 256 / half);
    a = std::max(0, std::min(a, look.fullAlpha));
    // The offset grows before the slice is cut, so point k shows slice k + 1.
    state.offset += step;
    const float offset = state.offset;
    const auto fa = static_cast<float>(a);
    const uint32_t colour =
        look.withObjectAlpha
            ? PackColour(255.0f, fa * look.red * look.objectAlpha / 255.0f, fa * look.green * look.objectAlpha / 255.0f,
                         fa * look.blue * look.objectAlpha / 255.0f)
            : PackColour(255.0f, fa * look.red, fa * look.green, fa * look.blue);
    // Both rows are truncated from the running sum, so neighbours meet: a step of 2.5 from row 0
    // gives 2 to 5, then 5 to 7.
    return TrailSliceLook{TruncateToInt32(srcTop + offset), TruncateToInt32(srcTop + offset + step), colour};
  });
  // One strip, each quad joining its corners 2 and 3 to the quad before.
  RolledStripBuffer strip(batch, rect.left, rect.right, left, top, right, kSpecular);
  AddTrailStrip(strip, trail_, slices);
}

void CSTGObjSinuatableLaser::Render() {
  CSTGTaskShot* manager = GetShotManager();
  if (manager == nullptr) return;
  AddTrailQuads(side == kSideEnemy ? EnemyBatch(true) : manager->GetBatch(CSTGTaskShot::kPlayerAdditive), true);
}
