#pragma once
// The charge-ups an enemy script shows while an enemy gathers power: particles stream in towards the
// enemy from a ring around it and a burst of two large sprites marks the release, drawn additively
// from "img\Effect.png" in the script's colour. Register them with a running id.
//
// CSTGEnemyConcentration01 (d frames): one streak a frame for frames 1 to d - 31, each reaching the
// enemy in 30 frames, the burst at frame d - 30; it ends at frame d (d + 1 worked frames).
// CSTGEnemyConcentration02 (d frames): a spinning particle every third frame below d, each reaching
// the enemy in 45 frames, the burst at frame d + 30; it ends at frame d + 60. A duration whose end
// frame has passed ends it at its first frame.
//
// They follow their enemy by its stable reference, read at every Work and Render; once the enemy is
// gone the particles converge on its last position and the charge-up finishes there. They carry the
// finish flag (the boss's defeat ends them), draw in the effect manager's effect layer of the moment
// they are made, and do not advance while the enemy manager (task 1007) is suspended.
#include <cstdint>
#include <vector>

#include "stg/effect/effect_base.h"
#include "stg/effect/effect_particle.h"
#include "stg/enemy/enemy_ref.h"

struct ConcentrationParticle : stg::EffectParticle {
  float radialSpeed = 0.0f;    // added to the radius each frame
  float radius = 0.0f;         // from the owner
  float positionAngle = 0.0f;  // degrees around the owner
  float spin = 0.0f;           // degrees a frame added to angle 3
};

class CSTGEnemyConcentrationBase : public CSTGEffectBase {
 public:
  void Work() override;
  void Render() override;

  const std::vector<ConcentrationParticle>& GetParticles() const { return particles_; }
  // Where the particles converge: the owner's position, or its last one once it is gone.
  float GetOwnerX() const { return ownerX_; }
  float GetOwnerY() const { return ownerY_; }

 protected:
  CSTGEnemyConcentrationBase(EnemyRef owner, int32_t duration, uint32_t colour);
  // The effect's own spawning at frame n; false when it ends at this frame.
  virtual bool Spawn(int64_t n) = 0;
  // The release: two sprites on the owner.
  void Burst();
  ConcentrationParticle Particle(const int32_t (&source)[4]) const;

  int64_t duration_;
  std::vector<ConcentrationParticle> particles_;

 private:
  void FollowOwner();

  EnemyRef owner_;
  uint32_t colour_;
  float ownerX_ = 0.0f, ownerY_ = 0.0f;
};

class CSTGEnemyConcentration01 : public CSTGEnemyConcentrationBase {
 public:
  CSTGEnemyConcentration01(EnemyRef owner, int32_t duration, uint32_t colour);

 private:
  bool Spawn(int64_t n) override;
};

class CSTGEnemyConcentration02 : public CSTGEnemyConcentrationBase {
 public:
  CSTGEnemyConcentration02(EnemyRef owner, int32_t duration, uint32_t colour);

 private:
  bool Spawn(int64_t n) override;
};
