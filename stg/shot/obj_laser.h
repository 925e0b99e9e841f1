#pragma once
// The straight laser anchored at its origin (Obj_Create with OBJ_LASER) and the moving laser segment
// of CreateLaser01. A straight laser grows to its full width after its delay and hurts the player only
// once fully grown; both collide as segments, fade fast when they die, turn into a row of bonus items
// along their length and are drawn as one stretched quad whose graphic top lies at the far end.
#include <cstdint>

#include "framework/math/angle_cos_sin.h"
#include "stg/shot/shot_type01.h"

class CSpriteList;

class CSTGObjLaser : public CSTGShotType01 {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this); }
  CSTGObjLaser();

  void Work() override;
  void Render() override;
  // Stores the laser kill time, which only the timed lasers read.
  void SetKillTime(int32_t n) override { laserKillTime = n; }
  // A bonus item every 16 pixels along the length (only when fully grown) and one at the origin.
  void ToItem() override;
  // As a bullet's, but the items lie along the whole length whatever the growth.
  void Damage(int32_t n, uint8_t flag) override;
  // Dying: 25 darker per frame, removed after 60 frames or below 0; else the clip rule of bullets.
  int32_t UpdateDeletion() override;

  int32_t laserKillTime = 0;
  float length = 0.0f;  // pixels from the origin
  float width = 16.0f;
  float growth = 0.1f;  // the drawn width factor; full collision only at exactly 1.0
  uint8_t originGlow = 1;

 protected:
  // Dies as a conversion does, after bonus items of `value` along the length (when `alongLength`) and
  // one at the origin, all only with to-item.
  void BecomeItemsAlongLength(int32_t value, bool alongLength);
  // The laser's quad from (x0, y0) along the angle, `reach` long, its width scaled by `widthScale`.
  void AddLaserQuad(CSpriteList* batch, float x0, float y0, float reach, float widthScale, uint32_t colour);
  // The two glow quads at the origin, in the delay colour and then light grey.
  void AddOriginGlow() const;

 private:
  CAngleCosSin quadRoll_;  // of the quad's roll, a quarter turn back from the angle
};

// CreateLaser01: a segment whose head moves along the angle; its tail stays until the segment is as
// long as its length and then follows. It is removed when its tail leaves the play field itself.
class CSTGLaser211 : public CSTGObjLaser {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this); }
  CSTGLaser211(float x, float y, float speed, float angle, float length, int32_t width, int32_t graphic,
               int32_t delay);

  void Work() override;
  void Render() override;
  int32_t UpdateDeletion() override;

  float tailX = 0.0f;
  float tailY = 0.0f;

 private:
  float TailToHead() const;
  CAngleCosSin step_;
};
