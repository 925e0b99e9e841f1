#include "stg/hit/task_hit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/task/task_manager.h"
#include "stg/effect/effect_base.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/sparks.h"
#include "stg/enemy/enemy_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/game_random.h"
#include "stg/play_field.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/shot/laser_trail.h"
#include "stg/shot/shot_base.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kGrazeSound = 10;
constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kEnemyFieldMargin = 50.0f;
// A segment bullet reaches a body this much less far than its length, but never less than this.
constexpr float kSegmentEndAllowance = 18.0f;
// Damage shapes wear down enemy bullets this far beyond their own size.
constexpr float kBulletCircleMargin = 8.0f;
constexpr float kBulletLineMargin = 32.0f;

float Length(const CSTGHitRecord& s) { return std::hypot(s.x2 - s.x1, s.y2 - s.y1); }

// True when (cx, cy) lies within `reach` of both end points of the record's segment.
bool WithinReach(const CSTGHitRecord& s, float cx, float cy, float reach) {
  return std::hypot(cx - s.x1, cy - s.y1) <= reach && std::hypot(cx - s.x2, cy - s.y2) <= reach;
}

// Distance of (cx, cy) from the record's segment line (from its start for a segment of length 0).
float LineDistance(const CSTGHitRecord& s, float cx, float cy) {
  const float length = Length(s);
  const float px = cx - s.x1;
  const float py = cy - s.y1;
  if (length == 0.0f) return std::hypot(px, py);
  const float ux = (s.x2 - s.x1) / length;
  const float uy = (s.y2 - s.y1) / length;
  const float t = px * ux + py * uy;
  return std::hypot(px - t * ux, py - t * uy);
}

float SquaredDistance(float ax, float ay, float bx, float by) {
  const float dx = ax - bx;
  const float dy = ay - by;
  return dx * dx + dy * dy;
}


// Made only while the effect manager exists: a spark draws random numbers as it is constructed.
template <typename Spark>
void AddSpark(float x, float y) {
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->AddEffect(std::make_unique<Spark>(x, y), 0);
}

// The player's hit, while it exists and is not invincible.
void HitPlayer() {
  CSTGPlayerBase* player = stg::FindPlayer();
  if (player != nullptr && player->invincibility < 1) player->OnHit();
}

CSTGTaskHit* g_taskHit = nullptr;

}  // namespace

CSTGTaskHit* GetSTGTaskHit() { return g_taskHit; }

CSTGTaskHit::CSTGTaskHit() {
  if (g_taskHit == nullptr) g_taskHit = this;
}

CSTGTaskHit::~CSTGTaskHit() {
  ClearRecords();
  if (g_taskHit == this) g_taskHit = nullptr;
}

namespace {

// Every field at its initial value, active.
inline void ResetRecord(CSTGHitRecord& record) {
  // Copied from a fresh record: a temporary would be stored field by field and read back whole. Not
  // const, or the copy of known contents becomes a string store, which is slow to start for so few
  // bytes.
  static CSTGHitRecord fresh{};
  record = fresh;
}

}  // namespace

uint32_t CSTGTaskHit::NewRecord() {
  if (used_ == records_.size()) records_.emplace_back();
  ResetRecord(records_[used_]);
  return static_cast<uint32_t>(used_++);
}

CSTGHitRecord& CSTGTaskHit::ShapeRecord(uint32_t index, CSTGShotBase* bullet) {
  shapes_.push_back(index);
  CSTGHitRecord& record = records_[index];
  record.bullet = bullet;
  if (bullet != nullptr) bullet->hasHitRecords = true;
  return record;
}

void CSTGTaskHit::AddShotCircle(float x, float y, float r, int32_t side, int32_t penetrating,
                                CSTGShotBase* bullet) {
  CSTGHitRecord& record = ShapeRecord(NewRecord(), bullet);
  record.x = x;
  record.y = y;
  record.r = r;
  record.side = side;
  record.recordsHits = penetrating;
}

void CSTGTaskHit::AddShotCircleWithDamage(float x, float y, float r, double damage, int32_t penetrating,
                                          CSTGShotBase* bullet) {
  AddShotCircle(x, y, r, 0, penetrating, bullet);
  records_[shapes_.back()].damage = damage;
}

inline void CSTGTaskHit::SetShotLine(CSTGHitRecord& record, float x1, float y1, float x2, float y2, float width,
                              int32_t side, double damage, int32_t penetrating) {
  record.shape = CSTGHitRecord::kSegment;
  record.x1 = x1;
  record.y1 = y1;
  record.x2 = x2;
  record.y2 = y2;
  record.halfWidth = width * 0.5f;
  record.side = side;
  record.damage = damage;
  record.recordsHits = penetrating;
}

void CSTGTaskHit::AddShotLine(float x1, float y1, float x2, float y2, float width, int32_t side, double damage,
                              int32_t penetrating, CSTGShotBase* bullet) {
  SetShotLine(ShapeRecord(NewRecord(), bullet), x1, y1, x2, y2, width, side, damage, penetrating);
}

void CSTGTaskHit::AddShotLineChain(const LaserTrail& trail, size_t newest, size_t count, float width, int32_t side,
                                   double damage, int32_t penetrating, CSTGShotBase* bullet) {
  if (count == 0) return;
  // Room for every record and list entry first, then each filled in order.
  if (records_.size() < used_ + count) records_.resize(used_ + count);
  const size_t firstShape = shapes_.size();
  shapes_.resize(firstShape + count);
  uint32_t* listed = shapes_.data() + firstShape;
  for (size_t j = 0; j < count; ++j) {
    const LaserTrailPoint& a = trail[newest - j];
    const LaserTrailPoint& b = trail[newest - j - 1];
    CSTGHitRecord& record = records_[used_];
    ResetRecord(record);
    record.bullet = bullet;
    SetShotLine(record, a.x, a.y, b.x, b.y, width, side, damage, penetrating);
    listed[j] = static_cast<uint32_t>(used_++);
  }
  if (bullet != nullptr) bullet->hasHitRecords = true;
}

void CSTGTaskHit::AddBodyCircle(float x, float y, float r, int32_t side, int32_t owner, EnemyRef enemy) {
  const uint32_t index = NewRecord();
  CSTGHitRecord& record = records_[index];
  record.x = x;
  record.y = y;
  record.r = r;
  record.side = side;
  record.ownerId = owner;
  record.enemy = enemy;
  bodies_.push_back(index);
  if (side == 0) playerBodies_.push_back(index);
}

CSTGHitRecord& CSTGTaskHit::DamageRecord(double damage, int32_t hitsEnemyBullets, int32_t owner,
                                         stg::DamageOwnerKind ownerKind) {
  const uint32_t index = NewRecord();
  damages_.push_back(index);
  CSTGHitRecord& record = records_[index];
  record.damage = damage;
  record.hitsEnemyBullets = hitsEnemyBullets;
  record.ownerId = owner;
  record.ownerKind = ownerKind;
  record.recordsHits = 1;
  return record;
}

void CSTGTaskHit::AddDamageCircle(float x, float y, float r, int32_t side, double damage, int32_t hitsEnemyBullets,
                                  int32_t owner, stg::DamageOwnerKind ownerKind) {
  CSTGHitRecord& record = DamageRecord(damage, hitsEnemyBullets, owner, ownerKind);
  record.x = x;
  record.y = y;
  record.r = r;
  record.side = side;
}

void CSTGTaskHit::AddDamageLine(float x1, float y1, float x2, float y2, float halfWidth, int32_t side,
                                double damage, int32_t hitsEnemyBullets, int32_t owner,
                                stg::DamageOwnerKind ownerKind) {
  (void)side;
  CSTGHitRecord& record = DamageRecord(damage, hitsEnemyBullets, owner, ownerKind);
  record.shape = CSTGHitRecord::kSegment;
  record.x1 = x1;
  record.y1 = y1;
  record.x2 = x2;
  record.y2 = y2;
  record.halfWidth = halfWidth;
}

bool CSTGTaskHit::HasHit(uint32_t record, EnemyRef enemy) const {
  for (uint32_t i = records_[record].newestHit; i != CSTGHitRecord::kNoHit; i = enemiesHit_[i].previous) {
    if (enemiesHit_[i].enemy == enemy) return true;
  }
  return false;
}

void CSTGTaskHit::NoteHit(uint32_t record, EnemyRef enemy) {
  CSTGHitRecord& hitter = records_[record];
  enemiesHit_.push_back({enemy, hitter.newestHit});
  hitter.newestHit = static_cast<uint32_t>(enemiesHit_.size() - 1);
}

double CSTGTaskHit::GrazeRadius() const {
  const CSTGPlayerBase* player = stg::FindPlayer();
  return player != nullptr ? player->grazeRadius : 0.0;
}

bool CSTGTaskHit::IsNearPlayerBody(int32_t x, int32_t y, int32_t r) const {
  if (playerBodies_.empty()) return false;
  const double graze = GrazeRadius();
  for (uint32_t index : playerBodies_) {
    const CSTGHitRecord& body = records_[index];
    const double dx = static_cast<double>(body.x) - x;
    const double dy = static_cast<double>(body.y) - y;
    const double squared = dx * dx + dy * dy, limit = static_cast<double>(r) + body.r + graze + 36.0;
    // Most bullets are far: a square above the limit's square by more than the roundings of both
    // has its root above the limit too, so the root is taken only near the limit (and for a limit
    // below 1, whose square may lose its precision).
    if (limit >= 1.0 && squared > limit * limit * (1.0 + 0x1p-40)) continue;
    if (std::sqrt(squared) <= limit) return true;
  }
  return false;
}

float CSTGTaskHit::GetAngleToEnemy(float x, float y) const {
  const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  if (enemies == nullptr) return kNoEnemyAngle;
  const stg::PlayField field = stg::GetPlayField();
  const float left = static_cast<float>(field.left) - kEnemyFieldMargin;
  const float top = static_cast<float>(field.top) - kEnemyFieldMargin;
  const float right = static_cast<float>(field.left + field.width) + kEnemyFieldMargin;
  const float bottom = static_cast<float>(field.top + field.height) + kEnemyFieldMargin;
  for (uint32_t index : bodies_) {
    const CSTGHitRecord& body = records_[index];
    if (body.side != 1) continue;
    const CSTGEnemyBase* enemy = enemies->Resolve(body.enemy);
    if (enemy == nullptr) continue;
    if (enemy->x < left || enemy->x > right || enemy->y < top || enemy->y > bottom) continue;
    return std::atan2(body.y - y, body.x - x) * kDegreesPerRadian;
  }
  return kNoEnemyAngle;
}

void CSTGTaskHit::DeactivateShotRecords(const CSTGShotBase* bullet) {
  for (uint32_t index : shapes_) {
    if (records_[index].bullet == bullet) records_[index].active = 0;
  }
}

void CSTGTaskHit::ForgetBullet(const CSTGShotBase* bullet) {
  for (uint32_t index : shapes_) {
    CSTGHitRecord& record = records_[index];
    if (record.bullet != bullet) continue;
    record.bullet = nullptr;
    record.active = 0;
  }
}

void CSTGTaskHit::ClearRecords() {
  for (uint32_t index : shapes_) {
    if (records_[index].bullet != nullptr) records_[index].bullet->hasHitRecords = false;
  }
  used_ = 0;
  enemiesHit_.clear();
  bodies_.clear();
  shapes_.clear();
  damages_.clear();
  playerBodies_.clear();
}

void CSTGTaskHit::Work() {
  CSTGTaskShot* shots = GetShotManager();
  if (shots == nullptr || GetSTGTaskEnemy() == nullptr) return;
  shots->ClearIntersected();
  BodiesAgainstShotShapes(GrazeRadius());
  DamageAgainstEnemyBullets();
  DamageAgainstBodies();
}

CSTGTaskHit::Contact CSTGTaskHit::Touch(const CSTGHitRecord& body, const CSTGHitRecord& shape, double graze) {
  if (shape.shape == CSTGHitRecord::kCircle) {
    const float d2 = SquaredDistance(body.x, body.y, shape.x, shape.y);
    const float reach = body.r + shape.r;
    if (d2 < reach * reach) return Contact::kHit;
    // Only the player grazes a circle.
    const bool grazed = body.side == 0 && d2 < static_cast<double>(reach * reach) + graze * graze;
    return grazed ? Contact::kGraze : Contact::kNone;
  }
  const float ends = std::max(Length(shape) - kSegmentEndAllowance, kSegmentEndAllowance);
  if (!WithinReach(shape, body.x, body.y, ends)) return Contact::kNone;
  const float e = LineDistance(shape, body.x, body.y);
  if (e < body.r + shape.halfWidth) return Contact::kHit;
  // Only an enemy segment is grazed; the graze radius is added, not squared.
  const bool grazed = shape.side == 1 && e < static_cast<double>(body.r + shape.halfWidth) + graze;
  return grazed ? Contact::kGraze : Contact::kNone;
}

void CSTGTaskHit::BodiesAgainstShotShapes(double graze) {
  for (size_t b = 0; b < bodies_.size(); ++b) {
    for (size_t s = 0; s < shapes_.size(); ++s) {
      const CSTGHitRecord& body = records_[bodies_[b]];
      const CSTGHitRecord& shape = records_[shapes_[s]];
      if ((body.side == 0 && shape.side == 0) || (body.side == 1 && shape.side == 1)) continue;
      if (shape.active == 0) continue;
      const Contact contact = Touch(body, shape, graze);
      if (contact == Contact::kNone) continue;
      if (shape.side == 0 && body.side == 1) {
        PlayerShotOnEnemy(bodies_[b], shapes_[s]);
      } else if (shape.side == 1 && body.side == 0) {
        EnemyShapeOnPlayer(bodies_[b], shapes_[s], contact);
      } else if (shape.side == 2 && body.side == 1 && contact == Contact::kHit) {
        SpellShapeOnEnemy(bodies_[b]);
      }
    }
  }
}

// The reactions below re-read their records by index after every call out: a callee may register more
// shapes, which can move the arena.

// The enemy takes the shot's damage (a penetrating record's once per enemy); a bullet that does not
// penetrate stops colliding; the bullet loses a life; a hit angle is drawn; score and rate grow; a
// circle leaves a spark.
void CSTGTaskHit::PlayerShotOnEnemy(uint32_t bodyIndex, uint32_t shapeIndex) {
  const CSTGHitRecord& shape = records_[shapeIndex];
  if (shape.bullet != nullptr && shape.recordsHits == 0) DeactivateShotRecords(shape.bullet);
  const EnemyRef ref = records_[bodyIndex].enemy;
  CSTGEnemyBase* enemy = GetSTGTaskEnemy()->Resolve(ref);
  if (enemy == nullptr) return;
  if (shape.recordsHits == 0 || !HasHit(shapeIndex, ref)) {
    enemy->DamageByShot(shape.damage);
    if (records_[shapeIndex].recordsHits == 1) NoteHit(shapeIndex, ref);
  }
  CSTGHitRecord& after = records_[shapeIndex];
  if (after.bullet != nullptr) after.bullet->MarkHit(1);
  after.hitAngle = static_cast<float>(stg::RandReal(0.0, 360.0));
  if (CSTGSystem* system = GetSTGSystem()) {
    StageScore& score = system->GetScore();
    score.score += score.graze / 10;
    system->AddRate(0.0005f);
  }
  const CSTGHitRecord& spark = records_[shapeIndex];
  if (spark.shape == CSTGHitRecord::kCircle) AddSpark<CSTGHitEffect>(spark.x, spark.y);
}

// Without a bullet the shape only hits. A bullet that grazes (once in its life) plays the graze sound,
// counts a graze and leaves sparks at the player; one that hits stops colliding, loses a life and hits
// the player.
void CSTGTaskHit::EnemyShapeOnPlayer(uint32_t bodyIndex, uint32_t shapeIndex, Contact contact) {
  CSTGShotBase* bullet = records_[shapeIndex].bullet;
  if (bullet == nullptr) {
    if (contact == Contact::kHit) HitPlayer();
  } else if (contact == Contact::kGraze) {
    if (bullet->canGraze == 1) {
      const float bx = records_[bodyIndex].x;
      const float by = records_[bodyIndex].y;
      bullet->MarkHit(0);
      if (stg::SystemServices* services = stg::GetSystemServices()) services->PlaySystemSE(kGrazeSound);
      if (CSTGSystem* system = GetSTGSystem()) system->AddGraze(1);
      AddSpark<CSTGGrazes>(bx, by);
    }
  } else {
    DeactivateShotRecords(bullet);
    bullet->MarkHit(1);
    HitPlayer();
  }
}

// A spell-side bullet wears the enemy down directly, by 1.0 whatever its damage, without the enemy's
// damage rates.
void CSTGTaskHit::SpellShapeOnEnemy(uint32_t bodyIndex) {
  if (CSTGEnemyBase* enemy = GetSTGTaskEnemy()->Resolve(records_[bodyIndex].enemy)) enemy->life -= 1.0;
}

void CSTGTaskHit::DamageAgainstEnemyBullets() {
  CSTGTaskShot* shots = GetShotManager();
  for (size_t d = 0; d < damages_.size(); ++d) {
    if (records_[damages_[d]].hitsEnemyBullets != 1) continue;
    const uint32_t index = damages_[d];
    shots->ForEachShot([&](CSTGShotBase& bullet) {
      if (bullet.side != CSTGShotBase::kSideEnemy) return;
      const CSTGHitRecord& shape = records_[index];
      bool overlap = false;
      if (shape.shape == CSTGHitRecord::kCircle) {
        const float reach = shape.r + kBulletCircleMargin;
        overlap = SquaredDistance(bullet.x, bullet.y, shape.x, shape.y) < reach * reach;
      } else {
        overlap = WithinReach(shape, bullet.x, bullet.y, Length(shape)) &&
                  LineDistance(shape, bullet.x, bullet.y) < shape.halfWidth + kBulletLineMargin;
      }
      if (overlap) bullet.Damage(10, 1);
    });
  }
}

void CSTGTaskHit::DamageAgainstBodies() {
  const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  for (size_t d = 0; d < damages_.size(); ++d) {
    for (size_t b = 0; b < bodies_.size(); ++b) {
      const uint32_t index = damages_[d];
      const CSTGHitRecord& body = records_[bodies_[b]];
      const CSTGHitRecord& shape = records_[index];
      if (body.side != 1) continue;
      bool overlap = false;
      if (shape.shape == CSTGHitRecord::kCircle) {
        const float reach = shape.r + body.r;
        overlap = SquaredDistance(body.x, body.y, shape.x, shape.y) < reach * reach;
      } else {
        overlap = WithinReach(shape, body.x, body.y, Length(shape)) &&
                  LineDistance(shape, body.x, body.y) < shape.halfWidth + body.r;
      }
      if (!overlap) continue;
      CSTGEnemyBase* enemy = enemies->Resolve(body.enemy);
      if (enemy == nullptr) continue;
      const EnemyRef ref = body.enemy;
      const float bx = body.x;
      const float by = body.y;
      const float rb = body.r;
      if (!HasHit(index, ref)) {
        const double damage = shape.damage;
        NoteHit(index, ref);
        enemy->DamageBySpell(damage);
      }
      const float hitX = bx + static_cast<float>(stg::RandReal(-rb, rb));
      const float hitY = by + static_cast<float>(stg::RandReal(-rb, rb));
      records_[index].hitX = hitX;
      records_[index].hitY = hitY;
      if (CSTGSystem* system = GetSTGSystem()) system->AddScore(10);
      const int32_t owner = records_[index].ownerId;
      if (records_[index].ownerKind == stg::DamageOwnerKind::kEffect) {
        if (CSTGTaskEffect* effects = GetSTGTaskEffect()) {
          if (CSTGEffectBase* effect = effects->FindById(owner)) effect->Delete();
        }
      } else if (owner >= CSTGTaskShot::kFirstId && owner <= CSTGTaskShot::kLastId) {
        if (CSTGShotBase* bullet = GetShotManager()->GetById(owner)) bullet->MarkHit(1);
      }
    }
  }
}
