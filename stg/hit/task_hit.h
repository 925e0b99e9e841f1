#pragma once
// The collision registry, task 1010 (work layer 5, render layer 5). The player, enemies, bullets,
// bombs and spell objects register their shapes during the work pass; its own Work then tests them
// against each other and calls the objects concerned, and its PostFrame forgets every record, so a
// record lives one frame. It draws nothing. One exists while a stage runs (GetSTGTaskHit).
//
// Records live in an arena that ClearRecords resets without freeing, so a steady frame allocates
// nothing. The four lists hold arena indices in registration order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/task/task_ids.h"
#include "stg/enemy/enemy_ref.h"
#include "stg/hit/hit_record.h"
#include "stg/hit/hit_registry_task.h"

class CSTGShotBase;

class CSTGTaskHit : public stg::HitRegistryTask {
 public:
  static constexpr int32_t kTaskId = kHitManagerTaskId;
  // What GetAngleToEnemy answers when no enemy stands on or near the play field.
  static constexpr float kNoEnemyAngle = 65792.0f;

  CSTGTaskHit();
  ~CSTGTaskHit() override;

  void AddShotCircle(float x, float y, float r, int32_t side, int32_t penetrating, CSTGShotBase* bullet) override;
  void AddShotCircleWithDamage(float x, float y, float r, double damage, int32_t penetrating,
                               CSTGShotBase* bullet) override;
  // A bullet segment; the half width is width / 2.
  void AddShotLine(float x1, float y1, float x2, float y2, float width, int32_t side, double damage,
                   int32_t penetrating, CSTGShotBase* bullet) override;
  // The trail's records made and listed at once.
  void AddShotLineChain(const LaserTrail& trail, size_t newest, size_t count, float width, int32_t side, double damage,
                        int32_t penetrating, CSTGShotBase* bullet) override;
  // A body: side 1 an enemy (its id and stable reference), side 0 the player (owner 0, no reference).
  void AddBodyCircle(float x, float y, float r, int32_t side, int32_t owner, EnemyRef enemy = {});
  void AddDamageCircle(float x, float y, float r, int32_t side, double damage, int32_t hitsEnemyBullets,
                       int32_t owner, stg::DamageOwnerKind ownerKind = stg::DamageOwnerKind::kEffect) override;
  // The side is accepted and not stored; the half width is stored as given.
  void AddDamageLine(float x1, float y1, float x2, float y2, float halfWidth, int32_t side, double damage,
                     int32_t hitsEnemyBullets, int32_t owner,
                     stg::DamageOwnerKind ownerKind = stg::DamageOwnerKind::kEffect) override;

  bool IsNearPlayerBody(int32_t x, int32_t y, int32_t r) const override;
  // Degrees from (x, y) to the first enemy body whose enemy stands inside the play field widened by
  // 50; kNoEnemyAngle when there is none.
  float GetAngleToEnemy(float x, float y) const;
  // Every bullet-shape record of that bullet stops colliding for this frame.
  void DeactivateShotRecords(const CSTGShotBase* bullet);
  // A bullet being destroyed: its records stop colliding and forget it.
  void ForgetBullet(const CSTGShotBase* bullet);

  // The hit pass.
  void Work() override;
  void PostFrame() override { ClearRecords(); }
  void ClearRecords();

  // Read only, for tests and the state hash: a list's records in registration order.
  size_t GetBodyCount() const { return bodies_.size(); }
  size_t GetShotShapeCount() const { return shapes_.size(); }
  size_t GetDamageCount() const { return damages_.size(); }
  const CSTGHitRecord& GetBody(size_t i) const { return records_[bodies_[i]]; }
  const CSTGHitRecord& GetShotShape(size_t i) const { return records_[shapes_[i]]; }
  const CSTGHitRecord& GetDamage(size_t i) const { return records_[damages_[i]]; }

 private:
  // A fresh record from the arena, active, with every field at its initial value.
  uint32_t NewRecord();
  CSTGHitRecord& ShapeRecord(uint32_t index, CSTGShotBase* bullet);
  // A fresh record's fields as a bullet segment, but its bullet.
  static void SetShotLine(CSTGHitRecord& record, float x1, float y1, float x2, float y2, float width, int32_t side,
                          double damage, int32_t penetrating);
  CSTGHitRecord& DamageRecord(double damage, int32_t hitsEnemyBullets, int32_t owner, stg::DamageOwnerKind ownerKind);
  double GrazeRadius() const;
  // True when the record has damaged the enemy this frame: a walk of the record's own hits only.
  bool HasHit(uint32_t record, EnemyRef enemy) const;
  // The record has damaged the enemy.
  void NoteHit(uint32_t record, EnemyRef enemy);

  // How a body and a bullet shape meet; only the player's side grazes (a circle on the player's body,
  // an enemy segment).
  enum class Contact { kNone, kGraze, kHit };
  static Contact Touch(const CSTGHitRecord& body, const CSTGHitRecord& shape, double graze);
  // Every body against every bullet shape, in registration order; each side pair reacts its own way.
  void BodiesAgainstShotShapes(double graze);
  void PlayerShotOnEnemy(uint32_t bodyIndex, uint32_t shapeIndex);
  void EnemyShapeOnPlayer(uint32_t bodyIndex, uint32_t shapeIndex, Contact contact);
  void SpellShapeOnEnemy(uint32_t bodyIndex);
  void DamageAgainstEnemyBullets();
  void DamageAgainstBodies();

  std::vector<CSTGHitRecord> records_;
  size_t used_ = 0;
  std::vector<uint32_t> bodies_;
  std::vector<uint32_t> shapes_;
  std::vector<uint32_t> damages_;
  std::vector<uint32_t> playerBodies_;
  // The enemies each record that damages an enemy once has damaged this frame: every record's own
  // list, newest first, from its newestHit through the entries' previous links.
  struct EnemyHit {
    EnemyRef enemy;
    uint32_t previous;  // the record's hit before this one, or CSTGHitRecord::kNoHit
  };
  std::vector<EnemyHit> enemiesHit_;
};

// The collision registry while one exists, else null.
CSTGTaskHit* GetSTGTaskHit();
