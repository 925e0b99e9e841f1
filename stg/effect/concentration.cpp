/*
 * Runs the particles of an enemy's charge-up. Work refreshes the owner's position, lets the
 * derived Spawn add particles for the current frame or report the end, then steps the list and
 * counts the frame. Positions are kept as angle and radius around the owner and become screen
 * coordinates only in Render, so the whole cloud moves with the enemy.
 */
#include "stg/effect/concentration.h"

#include <cmath>

#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "platform/gl/d3dx_math.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kBurstSource[4] = {64, 1, 127, 64};
constexpr int32_t kStreakSource[4] = {1, 85, 18, 113};
constexpr int32_t kSpinnerSource[4] = {1, 128, 128, 255};

// While the enemies are held (a player cut-in, a menu), the charge-up waits with them.
bool EnemiesSuspended() {
  CTaskManager* tasks = stg::GetGameTaskManager();
  const CTaskWorkSpace* enemies = tasks != nullptr ? tasks->GetTask(kEnemyManagerTaskId) : nullptr;
  // A missing task manager or enemy task counts as not suspended, so the charge-up runs on.
  return enemies != nullptr && enemies->GetWorkCounter() < 1;
}

// The angle opposite theta, in (0, 360].
float Opposite(float theta) {
  const float a = theta + 180.0f;
  return a > 360.0f ? a - 360.0f : a;
}

}  // namespace

CSTGEnemyConcentrationBase::CSTGEnemyConcentrationBase(EnemyRef owner, int32_t duration, uint32_t colour)
    : duration_(duration), owner_(owner), colour_(colour) {
  finishFlag = 1;
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) SetRenderLayer(effects->GetEffectLayer());
  particles_.reserve(48);
  // Reads the position at once, so an owner that goes before the first Work still leaves a point
  // to converge on. If it does not resolve even here, that point stays (0, 0).
  FollowOwner();
}

void CSTGEnemyConcentrationBase::FollowOwner() {
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  const CSTGEnemyBase* enemy = enemies != nullptr ? enemies->Resolve(owner_) : nullptr;
  // Returning without a change is what keeps the last known position.
  if (enemy == nullptr) return;
  ownerX_ = enemy->x;
  ownerY_ = enemy->y;
}

ConcentrationParticle CSTGEnemyConcentrationBase::Particle(const int32_t (&source)[4]) const {
  ConcentrationParticle p;
  p.colour = colour_;
  for (int i = 0; i < 4; ++i) p.source[i] = source[i];
  return p;
}

void CSTGEnemyConcentrationBase::Burst() {
  // Over 30 steps the alpha goes from 1 to 0 while one sprite shrinks from 3 to 0 and the other
  // grows from 0 to 4.5.
  for (auto [scale, scaleStep] : {std::pair{3.0f, -0.1f}, std::pair{0.0f, 0.15f}}) {
    ConcentrationParticle p = Particle(kBurstSource);
    p.alpha = 1.0f;
    p.alphaStep = -1.0f / 30.0f;
    p.scale = scale;
    p.scaleStep = scaleStep;
    particles_.push_back(p);
  }
}

void CSTGEnemyConcentrationBase::Work() {
  // Leaves before the counter and the particles are touched, so the charge-up resumes exactly
  // where it stopped.
  if (EnemiesSuspended()) return;
  FollowOwner();
  // Spawning comes before the stepping, so new particles are in the list when it is stepped this
  // same frame.
  if (!Spawn(frameCounter)) {
    End();
    return;
  }
  stg::StepParticles(particles_, [](ConcentrationParticle& p) {
    p.radius += p.radialSpeed;
    p.angle3 += p.spin;
  });
  ++frameCounter;
}

void CSTGEnemyConcentrationBase::Render() {
  CTexture* texture = BeginAdditiveDraw();
  if (texture == nullptr) return;
  // Read again because the enemy may have moved since Work.
  FollowOwner();
  for (const ConcentrationParticle& p : particles_) {
    const float radians = p.positionAngle * platform::kDegreeToRadian;
    stg::DrawParticle(*texture, p, ownerX_ + std::cos(radians) * p.radius, ownerY_ + std::sin(radians) * p.radius);
  }
}

CSTGEnemyConcentration01::CSTGEnemyConcentration01(EnemyRef owner, int32_t duration, uint32_t colour)
    : CSTGEnemyConcentrationBase(owner, duration, colour) {}

bool CSTGEnemyConcentration01::Spawn(int64_t n) {
  // With a duration of 90, streaks start on frames 1 to 59, the burst comes at 60 and the end at
  // 90, which gives the burst its 30 frames to fade.
  if (n > 0 && n < duration_ - 30) {
    ConcentrationParticle p = Particle(kStreakSource);
    p.positionAngle = p.angle3 = Opposite(static_cast<float>(RandReal(0.0, 360.0)));
    p.radius = 200.0f;
    // 200 / (20/3) is 30 steps to the centre, the same 30 in which alpha rises to 1; change
    // radius, speed and alpha step together.
    p.radialSpeed = -20.0f / 3.0f;
    p.alpha = 0.0f;
    p.alphaStep = 1.0f / 30.0f;
    p.scale = static_cast<float>(RandReal(4.0, 6.0));
    p.scaleStep = -0.1f;
    particles_.push_back(p);
  }
  // A duration below 30 puts this frame before 0, so there is neither streak nor burst.
  if (n == duration_ - 30) Burst();
  return n < duration_;
}

CSTGEnemyConcentration02::CSTGEnemyConcentration02(EnemyRef owner, int32_t duration, uint32_t colour)
    : CSTGEnemyConcentrationBase(owner, duration, colour) {}

bool CSTGEnemyConcentration02::Spawn(int64_t n) {
  if (n > 0 && n < duration_ && n % 3 == 0) {
    ConcentrationParticle p = Particle(kSpinnerSource);
    const float theta = static_cast<float>(RandReal(0.0, 360.0));
    const float radius = 200.0f + static_cast<float>(RandReal(-50.0, 50.0));
    p.radius = radius;
    // The speed is scaled to the random radius of 150 to 250, so every particle needs 45 steps:
    // from 180 it moves in by 4 a frame.
    p.radialSpeed = -radius / 45.0f;
    p.positionAngle = p.angle3 = Opposite(theta);
    p.spin = static_cast<float>(RandReal(-6.0, 6.0));
    p.alpha = 0.0f;
    p.alphaStep = 1.0f / 45.0f;
    p.scale = static_cast<float>(RandReal(1.0, 2.0));
    // Over the 45 steps the scale loses two thirds of itself, for example from 1.5 to 0.5.
    p.scaleStep = p.scale * (-1.0f / 45.0f) * 2.0f / 3.0f;
    particles_.push_back(p);
  }
  if (n == duration_ + 30) Burst();
  // The extra 60 frames let the last particles arrive and the burst, made 30 frames after the
  // duration, fade out.
  return n < duration_ + 60;
}
