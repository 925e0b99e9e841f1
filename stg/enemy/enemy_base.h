#pragma once
// The common part of every enemy and boss: life, damage rates, timers, score and invincibility that
// the enemy manager, the collision manager, the builtins and both script generations read and write,
// and the movement machine (free, straight for a number of frames, approach, Hermite curve).
//
// Positions, speed and angle are f32 and the movement maths runs in f32 (replays depend on it).
// Angles are degrees: 0 along +x, 90 down the screen.
#include <cstdint>
#include <vector>

#include "stg/char_base.h"
#include "stg/enemy/enemy_ref.h"

class CSTGScriptVoskBase;
class CSTGTaskEnemy;

class CSTGEnemyBase : public CSTGCharBase {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this) + children_.size() * sizeof(EnemyRef); }
  // The initial timer of an enemy that has no spell-card timer.
  static constexpr int32_t kNoTimer = 0x3C0000;

  enum MoveMode : int32_t {
    kMoveFree = 0,      // by speed and angle
    kMoveStraight = 1,  // for a number of frames
    kMoveApproach = 2,  // towards a target, slowing down
    kMoveHermite = 3,   // along a Hermite curve
  };
  enum CoordinateType : int32_t {
    kCoordinateAbsolute = 0,
    kCoordinateRelative = 1,  // to the origin
    kCoordinateParent = 2,    // to the family's master
  };

  CSTGEnemyBase();
  ~CSTGEnemyBase() override = default;

  // The manager calls it once the enemy is stored and has its id: the script's load and start.
  // The manager does not look at the result.
  virtual int32_t Start() { return 1; }

  // A player shot's damage: unless invincible, life -= damage x shot rate (at least 0); a block-made
  // enemy then passes damage x master shot rate to its master; one hit is counted in every case.
  virtual void DamageByShot(double damage);
  // A bomb's or spell object's damage: the same with the spell rates, no hit counted.
  virtual void DamageBySpell(double damage);
  // The spell-card bonus the boss offers; the base offers its score.
  virtual int32_t GetSpellCardBonusScore() { return score; }
  // True while the enemy is in its last spell card.
  virtual bool IsLastSpell() const { return false; }
  // The script base of an enemy driven by a second-generation script (its spell-card background runs
  // the script's "BackGround" routine on it); null for any other enemy.
  virtual CSTGScriptVoskBase* GetScriptBase() { return nullptr; }

  // The script's life and damage settings. SetLife: trunc(n) held within 0..kMaxLife, and the
  // maximum set to it. AddLife: life + d held within 0..maximum; a NaN amount changes nothing. The
  // rates are percentages / 100, at least 0 (NaN gives 0).
  static constexpr int32_t kMaxLife = 6553600;
  void SetLife(double n);
  void AddLife(double d);
  void SetDamageRate(double shotPercent, double spellPercent);
  void SetDamageRateEx(double shotPercent, double spellPercent, double masterShotPercent,
                       double masterSpellPercent);
  // Timer and initial timer: trunc(seconds) x 60 frames, held within the 32-bit range.
  void SetTimerSeconds(double seconds);

  // The id the manager gave it (0 the boss).
  int32_t GetId() const { return taskId_; }

  // The family's master, held by stable reference (empty: none). GetMaster resolves it: null when
  // there is no master, it has left the manager, or no manager exists.
  void SetMaster(EnemyRef master) { master_ = master; }
  EnemyRef GetMasterRef() const { return master_; }
  CSTGEnemyBase* GetMaster() const;

  // The enemies created inside this enemy's family, kept on the family's master by stable reference;
  // a child that has left the manager is skipped (its slot's later occupant is never reached).
  void AddChild(EnemyRef child) { children_.push_back(child); }
  const std::vector<EnemyRef>& GetChildren() const { return children_; }

  // The death of an ordinary enemy: its live children get life 0, an explosion at its position, its
  // score and 0.02 of rate to the play, the explosion sound, and the enemy removes itself. `this` is
  // destroyed on return: the caller must not touch it.
  void DieAsOrdinaryEnemy();

  // A script position (a, b) in play-field coordinates by the coordinate type. False (and (a, b)
  // unchanged) for parent coordinates without a master.
  bool ConvertCoordinate(float a, float b, float* outX, float* outY) const;

  // The script forms: the coordinate converted (SetX and SetY leave it when parent coordinates find
  // no master), then any movement stops (speed 0, remaining frames 0, free mode).
  void SetX(float value);
  void SetY(float value);
  // The script forms of the movement programs: the target converted (for parent coordinates without a
  // master, used as given) and frame counts truncated.
  void SetMovePosition01(float x, float y, float speed);
  void SetMovePosition02(float x, float y, double frames);
  void SetMovePosition03(float x, float y, float divisor, float maximumSpeed);
  void SetMovePositionHermite(float x, float y, float startSpeed, float startAngle, float endSpeed,
                              float endAngle, double frames);
  // The two step sizes are converted like a position (relative coordinates add the origin to them).
  void SetMovePositionRandom01(float stepX, float stepY, float maximumSpeed, float left, float top,
                               float right, float bottom);

  // The movement programs on a play-field target.
  void SetMoveBySpeed(float tx, float ty, float v);
  void SetMoveByFrames(float tx, float ty, int32_t frames);
  void SetMoveTarget(float tx, float ty, float divisor, float maximumSpeed);
  void SetMoveHermite(float tx, float ty, float startSpeed, float startAngle, float endSpeed,
                      float endAngle, int32_t frames);
  // Draws two random reals from the application generator (the signs of the steps).
  void SetMoveRandom(float stepX, float stepY, float maximumSpeed, float left, float top, float right,
                     float bottom);
  // One living frame's movement.
  void Move();

  float velocityX = 0.0f;  // per-frame velocity, or the direction signs (approach and curve)
  float velocityY = 0.0f;
  double life = 0.0;
  double maxLife = 0.0;
  int32_t hitCount = 0;  // shot hits this frame
  int32_t moveMode = kMoveFree;
  int32_t frameCounter = 0;
  int32_t timer = 0;
  int32_t initialTimer = 0;
  int32_t score = 0;
  float targetX = 0.0f;
  float targetY = 0.0f;
  float approachDivisor = 0.0f;
  float maxSpeed = 0.0f;
  float curveStartX = 0.0f, curveStartY = 0.0f;
  float startTangentX = 0.0f, startTangentY = 0.0f;
  float curveEndX = 0.0f, curveEndY = 0.0f;
  float endTangentX = 0.0f, endTangentY = 0.0f;
  float curveParameter = 0.0f;
  float parameterStep = 0.0f;
  float remainingFrames = 0.0f;
  int32_t invincibility = 0;
  double shotDamageRate = 1.0;
  double spellDamageRate = 1.0;
  double masterShotRate = 0.0;
  double masterSpellRate = 0.0;
  int32_t vanished = 0;
  // The speed and angle scripts give and read by the enemy's object id (Obj_SetSpeed, Obj_GetAngle ...):
  // 0 at creation and kept apart from the movement's own speed and angle, which they neither change
  // nor report.
  float objectSpeed = 0.0f;
  float objectAngle = 0.0f;
  int32_t masterVanished = 0;
  int32_t gotSpellCardBonus = 0;
  int32_t coordinateType = kCoordinateAbsolute;
  float originX = 0.0f;
  float originY = 0.0f;
  // Made from a named block of a script file: it passes a share of its damage to its master.
  int32_t madeFromBlock = 0;

 private:
  friend class CSTGTaskEnemy;

  // Life -= amount unless invincible or the amount is NaN; at least 0.
  void LoseLife(double amount);
  // The master when damage is passed on to it: a block-made enemy's live master that is another enemy.
  CSTGEnemyBase* DamageReceiver() const;
  // Speed 0, no remaining frames, free mode.
  void StopMovement();
  // The straight step of the free, straight and approach modes.
  void StepAlongAngle();

  EnemyRef master_;
  std::vector<EnemyRef> children_;
  EnemyRef self_;  // set by the manager while stored
};
