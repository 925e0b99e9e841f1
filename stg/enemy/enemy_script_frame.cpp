// The script enemy's frame: "MainLoop", movement, timers and the spell-card bonus while it lives; the
// ordinary death, the boss's death sequence and the hand-over to the next boss of a plural play; and
// its drawing ("DrawLoop", then a boss's auras, time and life bar).
#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "framework/graphics/direct_graphics.h"
#include "framework/task/task_manager.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/explosions.h"
#include "stg/enemy/boss_death_sequence.h"
#include "stg/enemy/boss_status_display.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/enemy/play_field_motion_blur.h"
#include "stg/enemy/spell_card_bonus.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

// One sixtieth: an empty life bar is full after about 60 frames, and Work caps it at 1.
constexpr float kFillPerFrame = 0.016666668f;

void DeleteTask(int32_t id) {
  if (CTaskManager* tasks = stg::GetGameTaskManager()) tasks->DeleteTask(id);
}

void AddEffect(std::unique_ptr<CSTGEffectBase> effect) {
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->AddEffect(std::move(effect), 0);
}

}  // namespace

// Runs one frame as a chain of early exits: error, vanished, script failure, running death, new
// death, and only then movement and timers. A branch that calls DeleteEnemy returns at once,
// because this object must not be touched afterwards.
void CSTGEnemyScriptVosk::Work() {
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  CSTGSystem* scene = GetSTGSystem();
  if (errorFlag_ != 0) {
    if (scene != nullptr) scene->recordingFlag = 0;
    if (manager != nullptr) manager->DeleteEnemy(this);
    return;
  }
  if (vanished != 0) {
    if (IsBoss()) {
      ClearForBossEnd();
      DeleteTask(kSpellCardBackgroundTaskId);
      if (scene != nullptr) scene->spellCardBonusFlag = 0;
    }
    if (manager != nullptr) manager->DeleteEnemy(this);
    return;
  }
  // An expired timer forces life to 0, so the death branches below run in this same frame. A
  // durable spell card keeps its bonus flag here, since lasting until the timer ends does not
  // forfeit it.
  if (timer < 0) {
    life = 0.0;
    if (durableSpellCard == 0 && scene != nullptr) scene->spellCardBonusFlag = 0;
  }
  // At zero life "MainLoop" goes on only while zeroLifeEffect is set; the small burst of the death
  // sequence clears it.
  if (life > 0.0 || zeroLifeEffect != 0) {
    if (!RunRoutine("MainLoop")) {
      ReportRuntimeError();
      if (stg::SystemServices* services = stg::GetSystemServices()) services->ReturnToMenu(1);
      return;
    }
  }
  hitCount = 0;
  // The first frame at zero life falls through to the next branch, which sets deathStarted; later
  // frames only step the countdown here.
  if (life <= 0.0 && deathStarted != 0) {
    StepDeathSequence();
    return;
  }
  if (life <= 0.0) {
    deathStarted = 1;
    if (IsBoss()) DieAsBoss();
    else DieAsOrdinaryEnemy();
    return;
  }
  Move();
  if (invincibility > 0) --invincibility;
  lifeBarFill = std::min(lifeBarFill + kFillPerFrame, 1.0f);
  ++frameCounter;
  for (BossAura& aura : auras) aura.Step();
  if (deathCountdown > 0) UpdateSpellCardBonus();
  // A timer set far below zero rests at the lowest value rather than wrapping to the highest.
  if (initialTimer < kNoTimer && timer > std::numeric_limits<int32_t>::min()) --timer;
}

// Recomputes the bonus from the current timer, misses and bombs, so EndSpellCard uses the value of
// the last living frame. Without a stage system those counts and the rate keep the defaults of the
// input struct.
void CSTGEnemyScriptVosk::UpdateSpellCardBonus() {
  CSTGSystem* scene = GetSTGSystem();
  SpellCardBonusInputs in;
  in.score = score;
  in.timer = timer;
  in.initialTimer = initialTimer;
  in.durable = durableSpellCard != 0;
  if (scene != nullptr) {
    in.missesInSpell = scene->missInSpell;
    in.bombsInSpell = scene->bombInSpell;
    in.rateFactor = scene->GetScore().GetRateFactor();
  }
  spellCardBonus = SecondGenerationSpellBonus(in);
}

// Shared by the vanishing, the hand-over and the death steps of a boss. Each manager is looked up
// separately, so a missing one skips only its own part.
void CSTGEnemyScriptVosk::ClearForBossEnd() {
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->DeleteFinished();
  if (CSTGTaskShot* shots = GetShotManager()) shots->EnemyShotsToItems();
  if (CSTGTaskEnemy* manager = GetSTGTaskEnemy()) manager->SetLifeZeroToAllEnemyWithoutBoss();
}

// Capture needs a positive score and the bonus flag at 1; requireBonus also asks for a positive
// bonus. With score 1000, flag 1 and bonus 0, true removes the circle while false captures with a
// bonus of 0. The flag is cleared either way, so one card cannot be captured twice.
void CSTGEnemyScriptVosk::EndSpellCard(bool requireBonus) {
  CSTGSystem* scene = GetSTGSystem();
  const bool flag = scene != nullptr && scene->spellCardBonusFlag == 1;
  if (score > 0 && (!requireBonus || spellCardBonus > 0) && flag) CaptureSpellCard();
  else RemoveMagicCircle();
  if (scene != nullptr) scene->spellCardBonusFlag = 0;
}

void CSTGEnemyScriptVosk::DieAsBoss() {
  // With a zero-life effect set, the clearing is left to the hand-over below or to the capture
  // step of the death sequence.
  if (zeroLifeEffect == 0) ClearForBossEnd();
  velocityX = 0.0f;
  velocityY = 0.0f;
  CSTGSystem* scene = GetSTGSystem();
  std::string next;
  if (scene != nullptr) {
    // The list moves on here, once per boss death. StepDeathSequence later reads the current path
    // without advancing, and so finds the same next boss.
    scene->GetScriptPathList().Next();
    next = scene->GetScriptPathList().GetCurrentPath();
  }
  if (!next.empty()) {
    // The next boss takes over on the next frame.
    deathCountdown = -25;
    ClearForBossEnd();
    AddEffect(std::make_unique<CSTGExplosion003>(x, y, 4.0f, 0.15f, 60));
    DeleteTask(kSpellCardBackgroundTaskId);
    EndSpellCard(true);
    return;
  }
  stg::SystemServices* services = stg::GetSystemServices();
  if (zeroLifeSlowLevel > 0 && services != nullptr && services->HasSystemTask()) services->SetSlow(1, zeroLifeSlowLevel);
  if (zeroLifeBlurAlpha > 0.0f && scene != nullptr)
    stg::AddPlayFieldMotionBlur(deathCountdown, zeroLifeBlurAlpha, stg::kBlurFromShots);
}

// Returns false only after the end step, when this enemy has been handed to DeleteEnemy; after
// true it still exists.
bool CSTGEnemyScriptVosk::StepDeathSequence() {
  // A hand-over sets the countdown to -25, so the first step after it looks up -26.
  --deathCountdown;
  const BossDeathStep step = BossDeathStepAt(deathCountdown);
  switch (step) {
    case BossDeathStep::kSmallBurst:
      // Life is already 0, so clearing this stops "MainLoop" from the next frame on.
      zeroLifeEffect = 0;
      AddBossDeathBurst(x, y, step);
      return true;
    case BossDeathStep::kLargeBurst:
      AddBossDeathBurst(x, y, step);
      return true;
    case BossDeathStep::kCaptureCheck:
      if (!IsBoss()) return true;
      ClearForBossEnd();
      AddEffect(std::make_unique<CSTGExplosion003>(x, y, 4.0f, 0.15f, 60));
      DeleteTask(kSpellCardBackgroundTaskId);
      EndSpellCard(false);
      return true;
    case BossDeathStep::kNone:
      return true;
    case BossDeathStep::kEnd:
      break;
  }
  ClearForBossEnd();
  DeleteTask(kSpellCardBackgroundTaskId);
  // This enemy is destroyed below: only the copies are used after it.
  const float lastX = x, lastY = y;
  CSTGSystem* scene = GetSTGSystem();
  const std::string next = scene != nullptr ? scene->GetScriptPathList().GetCurrentPath() : std::string();
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  if (manager != nullptr) manager->DeleteEnemy(this);
  if (next.empty()) {
    AddEffect(std::make_unique<CSTGExplosion003>(lastX, lastY, 4.25f, 0.3f, 60));
  } else if (CSTGTaskEnemy* enemies = GetSTGTaskEnemy()) {
    // Only path and position are filled in: the new boss appears where the old one ended, with
    // speed and angle 0, and gets its script through LoadScript.
    CSTGEnemySpawnRecord record;
    record.scriptPath = next;
    record.x = lastX;
    record.y = lastY;
    enemies->AddBoss(std::make_unique<CSTGEnemyScriptVosk>(std::move(record)));
  }
  return false;
}

void CSTGEnemyScriptVosk::Render() {
  if (errorFlag_ != 0) return;
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBlendMode(kBlendAlpha);
  if (!RunRoutine("DrawLoop")) {
    ReportRuntimeError();
    return;
  }
  if (!IsBoss()) return;
  // The auras need a living boss, but the status display below is still drawn during the death
  // sequence.
  if (life > 0.0 && magicCircleEnabled != 0) DrawBossAuras(auras, x, y);
  DrawBossStatus(*this, lifeBarFill);
}
