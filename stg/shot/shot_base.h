#pragma once
// Base of every bullet and laser. A shot is made fully configured by its maker and handed to the shot
// manager (CSTGTaskShot::AddShot), which gives it its id, side and owner and owns it from then on: it
// is destroyed only through the manager, which empties its list entry first. Shots are not tasks,
// though they carry the task slots; the manager calls Work and Render once per frame.
//
// Deletion, fading, damage, the conversion to a bonus item and the registration of collision shapes
// live here; the classes below override what differs (UpdateDeletion, Work, Render, SetKillTime ...).
#include <cstdint>

#include "framework/math/angle_cos_sin.h"
#include "stg/object_base.h"
#include "stg/source_rect.h"

struct CSTGShotDataRecord;

class CSTGShotBase : public CSTGObjectBase {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this); }
  static constexpr int32_t kNoOwner = 0x10000;  // a shot no enemy made
  // Sides of a shot and of its collision shapes.
  static constexpr int32_t kSidePlayer = 0;
  static constexpr int32_t kSideEnemy = 1;
  static constexpr int32_t kSideSpell = 2;
  // Frames a dying shot fades before it goes.
  static constexpr int32_t kDyingFrames = 60;

  CSTGShotBase();
  // Clears the shot's id-table entry while it still names this shot.
  ~CSTGShotBase() override;

  void Work() override {}
  void Render() override {}
  virtual void SetKillTime(int32_t n) { killTime = n; }
  // Lowers the life by n; at 0 the shot becomes a bonus item (worth 100 with flag 1, else by the
  // graze count) and dies at its next update.
  virtual void Damage(int32_t n, uint8_t flag);
  // The same conversion whatever the life (a dying shot too).
  virtual void ToItem();
  // Advances dying and automatic deletion; 1 when the shot has just been removed (the caller must not
  // touch it again), else 0.
  virtual int32_t UpdateDeletion();

  // Something touched the shot: life - n, no more grazing, intersected.
  void MarkHit(int32_t n);
  bool IsIntersected() const { return deleteRequest != 0; }

  // A chain of circles along `angle` sized from the rectangle: one per "larger side / smaller side".
  // Enemy shots register only near a player body.
  void RegisterHitCircles(float cx, float cy, const SourceRect& rect, float direction);
  // The player-side chain with a damage, without the near-player test.
  void RegisterDamageCircles(float cx, float cy, const SourceRect& rect, float direction, double amount);

  // Fields the manager, the collision registry and the builtins read and write.
  int32_t id = -1;
  int32_t frameCounter = 0;
  int32_t side = kSideEnemy;
  SourceRect rect;
  int32_t life = 0;
  double damage = 1.0;
  int32_t dying = 0;
  int32_t canGraze = 1;
  int32_t toItem = 1;
  int32_t fadeAlpha = 255;
  int32_t fadeTimer = 0;
  int32_t killTime = -1;
  int32_t delay = 0;
  int32_t owner = kNoOwner;
  int32_t graphic = -65536;
  int32_t animationTimer = 0;
  int32_t animationFrame = 0;
  // Among the 4-byte fields, so that the shot packs without holes (every shot is walked each frame).
  int32_t listIndex = -1;  // the shot's own entry in the manager's list; -1 until added
  double graphicAngle = 0.0;
  double angularVelocity = 0.0;
  const CSTGShotDataRecord* shotData = nullptr;
  // Set while the collision registry holds shapes of this shot (until its next ClearRecords).
  bool hasHitRecords = false;

 protected:
  // Removes this shot through its own list entry; 1 when it was listed (and is now destroyed).
  int32_t RemoveSelf();
  // Starts dying when the life has run out: timer 0 (or the given one), full fade alpha.
  void StartDyingOnNoLife(int32_t timer);
  // One frame of dying: darker by 4; removed after 60 frames. 1 when removed.
  int32_t DyingStep();
  // The not-dying deletion of the script-controllable shots: only with auto-delete, removed when the
  // kill time is 0 and the delay at most 1, or when the position leaves the manager's clip rectangle
  // (edges inside); else the kill time counts down once the delay is over. 1 when removed.
  int32_t ClipDeletion();
  // Once the delay is over the kill time counts down by one a frame; an unlimited one (below 0) is
  // left as it is, as counting it down could never reach 0.
  void CountDownKillTime() {
    if (delay <= 0 && killTime > 0) killTime -= 1;
  }
  // A conversion's bonus value by the stage's graze count.
  static int32_t GrazeItemValue();
  // The start of a bullet's frame: its deletion update, then the delay counting down. False when the
  // frame's work ends there (removed, or still delayed).
  bool BeginFrame();
  // The spin and frame animation of the shot-data record, when there is one.
  void AnimationStep();
  // The grazing window of lasers: grazable again once in every 20 frames.
  void OpenGrazeWindow() {
    if (frameCounter % 20 == 0) canGraze = 1;
  }
  // x, y one step along the angle.
  void MoveAlongAngle();
  // The cosine and sine of the angle, kept while it keeps its bits.
  const CAngleCosSin& Heading() {
    direction_.Update(angle);
    return direction_;
  }
  // The spin of a shot-data record, drawn from the play's generator only when both ends of its range
  // differ from 0 (otherwise the angular velocity is kept).
  void TakeSpinOf(const CSTGShotDataRecord& record);

 private:
  void BecomeBonusItem(int32_t value);
  CAngleCosSin direction_;  // of the angle the shot moves along or points to
  void RegisterCircles(float cx, float cy, const SourceRect& rect, float direction, bool withDamage, double amount);
};
