/*
 * Carries a scripted shot through its life: the constructor takes over the record and runs the
 * opening code, Work advances a frame, Render draws it, and the destructor runs the closing event.
 * The error flag links them: once it is set, Work removes the shot, Render draws nothing and
 * "Finalize" is skipped. A dying shot runs neither loop event; it only moves on and fades.
 */
#include "stg/shot/shot_script_vosk.h"

#include <algorithm>
#include <utility>

#include "framework/graphics/direct_graphics.h"
#include "stg/hit/hit_registry_task.h"
#include "stg/hit/task_hit.h"
#include "stg/shot/laser_segment.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/scene_managers.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kReturnToScriptList = 1;

}  // namespace

CSTGShotScriptVosk::CSTGShotScriptVosk(CSTGShotScriptRecord record) : argument_(std::move(record.argument)) {
  kind = kKindShot;
  x = record.x;
  y = record.y;
  speed = record.speed;
  angle = record.angle;
  delay = record.delay;
  owner = record.owner;
  life = kInitialLife;
  toItem = 1;
  fileText_ = std::move(record.fileText);
  blockText_ = std::move(record.blockText);
  engine_ = std::move(record.engine);
  if (engine_) registry_ = engine_->get_shared_registry();
  lineOffset_ = record.lineOffset;
  path_ = std::move(record.scriptPath);
  cachePath_ = std::move(record.cachePath);
  // This comes last because "Initialize" may already read or change the position, speed, delay and
  // argument set above.
  if (MakeMachine()) RunTopLevel("Initialize");
}

CSTGShotScriptVosk::~CSTGShotScriptVosk() {
  // Set before anything else, so that a collision call in "Finalize" cannot register new records
  // pointing at a shot about to vanish.
  destroying_ = true;
  if (hasHitRecords) {
    if (CSTGTaskHit* hit = GetSTGTaskHit()) hit->DeactivateShotRecords(this);
  }
  // Emptied here too, so that "Finalize" starts without leftover programs.
  pendingShots_.Clear();
  if (errorFlag_ == 0 && machine_ && stg::GetEnemyManagerTask() != nullptr) RunEvent("Finalize");
  // Programs its "Finalize" built are destroyed unfired with the others.
  pendingShots_.Clear();
  machine_.reset();
}

// Having no machine counts as success, so callers report only real script errors.
bool CSTGShotScriptVosk::RunEvent(const char* name) {
  if (!machine_) return true;
  machine_->call(name);
  return !machine_->get_error();
}

void CSTGShotScriptVosk::FailInLoop() {
  ReportRuntimeError();
  if (stg::SystemServices* services = stg::GetSystemServices()) services->ReturnToMenu(kReturnToScriptList);
}

int32_t CSTGShotScriptVosk::UpdateDeletion() {
  StartDyingOnNoLife(0);
  if (dying != 0) return DyingStep();
  // If the kill time stays 0, a delay of 5 lets the shot pass four updates (5, 4, 3, 2), and the
  // fifth removes it at delay 1.
  if (killTime != 0 || delay > 1) {
    CountDownKillTime();
    return 0;
  }
  return RemoveSelf();
}

void CSTGShotScriptVosk::Work() {
  if (errorFlag_ != 0) {
    RemoveSelf();
    return;
  }
  if (UpdateDeletion() == 1) return;
  if (dying != 0) {
    MoveAlongAngle();
    return;
  }
  if (delay > 0) delay -= 1;
  if (life <= 0) {
    RemoveSelf();
    return;
  }
  if (!RunEvent("MainLoop")) {
    FailInLoop();
    return;
  }
  // Moving after "MainLoop" lets a speed or program set there act in the same frame.
  movement.Step(*this);
  if (laserMode != 0) {
    trail_.PushNewest(x, y, angle);
    // One point goes in and at most one comes out per frame: at length 8 the trail grows to 8
    // points and stays there.
    if (static_cast<int64_t>(trail_.Size()) > trailLength) trail_.DropOldest();
    OpenGrazeWindow();
  }
  AnimationStep();
  frameCounter += 1;
}

void CSTGShotScriptVosk::Render() {
  if (errorFlag_ != 0) return;
  if (dying == 0) {
    if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBlendMode(kBlendAlpha);
    if (!RunEvent("DrawLoop")) FailInLoop();
    return;
  }
  if (laserMode != 0) {
    AddTrail(true);
  } else {
    DrawDying();
  }
}

void CSTGShotScriptVosk::SetDefault(int32_t graphic) {
  SetGraphic(graphic);
  laserMode = 0;
  // A loaded texture still named here would keep DrawGraphicDefault from drawing the new graphic.
  texture_.clear();
}

void CSTGShotScriptVosk::SetLaser(float width, int32_t length, int32_t graphic) {
  laserWidth = width;
  trailLength = std::clamp(length, kMinimumTrailLength, kMaximumTrailLength);
  SetGraphic(graphic);
  laserMode = 1;
  texture_.clear();
}

void CSTGShotScriptVosk::PlaceAt(float newX, float newY) {
  x = newX;
  y = newY;
  speed = 0.0f;
  movement.mode = ScriptShotMovement::kNone;
  movement.framesLeft = 0.0f;
}

void CSTGShotScriptVosk::RegisterCircle(float cx, float cy, float r) {
  if (destroying_) return;
  if (stg::HitRegistryTask* registry = stg::GetHitRegistryTask())
    registry->AddShotCircle(cx, cy, r, side, 0, this);
}

void CSTGShotScriptVosk::RegisterGraphicCircles() {
  if (destroying_) return;
  RegisterHitCircles(x, y, rect, angle);
}

void CSTGShotScriptVosk::RegisterTrailSegments() {
  if (destroying_) return;
  stg::RegisterTrailSegments(this, trail_, side, laserWidth);
}

void CSTGShotScriptVosk::DeleteAsObject() {
  // A shot already dying keeps the fade it has begun.
  if (dying != 0) return;
  dying = 1;
  fadeAlpha = 0;
  fadeTimer = kDyingFrames;
}
