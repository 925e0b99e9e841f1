// The frame of a first-generation enemy: its step, movement and timers while it lives, the ordinary
// death, the boss's death with the spell-card capture, its death sequence and the hand-over to the
// next plural step.
#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/screen_effect.h"
#include "framework/graphics/texture_manager.h"
#include "framework/math/int_truncate.h"
#include "framework/task/task_manager.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/explosions.h"
#include "stg/effect/spell_bonus_display.h"
#include "stg/enemy/boss_death_sequence.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/firstgen_enemy.h"
#include "stg/enemy/motion_blur_strength.h"
#include "stg/enemy/spell_card_bonus.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

// About 1/60, so the life bar takes 60 living frames to fill from 0 to 1.
constexpr float kFillPerFrame = 0.016666668f;
constexpr float kOrdinaryDeathRate = 0.2f;
constexpr float kCaptureRate = 2.0f;
constexpr int32_t kDeathBlurAlpha = 224;
constexpr int32_t kBlurWorkLayer = 0;
constexpr int32_t kBlurRenderLayer = 1;
constexpr int32_t kBlurCompanionLayer = 4;
constexpr int32_t kBlurTrailMode = 2;
// One more than kDeathFrames, because the sequence starts at 1 and is raised before it is
// compared.
constexpr int32_t kSuccessorCountdown = 121;

// Without an effect manager the effect is simply destroyed on return.
void AddEffect(std::unique_ptr<CSTGEffectBase> effect) {
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->AddEffect(std::move(effect), 0);
}

}  // namespace

void CSTGEnemyScript::RemoveThis(bool stopRecording) {
  if (stopRecording) {
    if (CSTGSystem* scene = GetSTGSystem()) scene->recordingFlag = 0;
  }
  if (CSTGTaskEnemy* manager = GetSTGTaskEnemy()) manager->DeleteEnemy(this);
}

// Tests run from most to least final: a failed script, an expired timer, a running death sequence,
// a living frame, then death. Each branch that may remove the enemy returns at once, since `this`
// may be gone.
void CSTGEnemyScript::Work() {
  if (IsFailed()) {
    RemoveThis(true);
    return;
  }
  CSTGSystem* scene = GetSTGSystem();
  // Running out of time is turned into a death in the same frame. The bonus flag is cleared first,
  // so an ordinary spell card that timed out is not captured; a durable one keeps its flag and can
  // be. A timer of 0 still gets its living frame, drops to -1 there and ends on the next one.
  if (timer < 0) {
    life = 0.0;
    if (durable_ == 0 && scene != nullptr) scene->spellCardBonusFlag = 0;
  }
  if (deathCountdown_ > 0) {
    StepDeathSequence();
    return;
  }
  if (life > 0.0) {
    // Life the script takes away in this step is noticed on the next frame; the rest of this frame
    // still runs as a living one.
    if (Step() == 0) {
      RemoveThis(true);
      return;
    }
    LivingFrame();
    return;
  }
  if (!IsBoss()) {
    AddEffect(std::make_unique<CSTGExplosion001>(x, y));
    if (scene != nullptr) {
      scene->AddScore(score);
      scene->AddRate(kOrdinaryDeathRate);
    }
    RemoveThis(false);
    return;
  }
  DieAsBoss();
}

void CSTGEnemyScript::LivingFrame() {
  Move();
  if (invincibility > 0) --invincibility;
  frameCounter += 1;
  barFill_ = std::min(barFill_ + kFillPerFrame, 1.0f);
  for (BossAura& aura : auras_) aura.Step();
  // A timer set far below zero rests at the lowest value rather than wrapping to the highest.
  if (timer > std::numeric_limits<int32_t>::min()) timer -= 1;
}

// The score receives the bare bonus, while the display shows it multiplied by the rate factor,
// read after the rate was raised. With a time share of 0.5 and a score of 100000 the bonus is
// 50000, and a factor of 1.5 shows 75000.
void CSTGEnemyScript::CaptureSpellCard() {
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr) return;
  StageScore& play = scene->GetScore();
  play.maximumRate += kCaptureRate;
  scene->AddRate(kCaptureRate);
  const float f = FirstGenerationTimeShare(timer, initialTimer, durable_ != 0);
  const int32_t bonus = TruncateToInt32(static_cast<double>(f * static_cast<float>(score)));
  scene->AddScore(bonus);
  const float rate = play.GetRateFactor();
  if (CSTGTaskEffect* effects = GetSTGTaskEffect())
    effects->AddEffect(std::make_unique<CSTGGetSpellBonus>(TruncateToInt32(static_cast<double>(rate) * bonus)), 0);
}

// Runs once: it leaves deathCountdown_ above zero, so later frames go to StepDeathSequence
// instead.
void CSTGEnemyScript::DieAsBoss() {
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->DeleteFinished();
  if (CSTGTaskShot* shots = GetShotManager()) shots->EnemyShotsToItems();
  if (CSTGTaskEnemy* enemies = GetSTGTaskEnemy()) enemies->SetLifeZeroToAllEnemyWithoutBoss();
  AddEffect(std::make_unique<CSTGExplosion003>(x, y, 4.0f, 0.15f, 60));
  CSTGSystem* scene = GetSTGSystem();
  // The capture must come before the flag is cleared below, as the flag is what tells that the
  // bonus is still held.
  if (scene != nullptr && score >= 1 && scene->spellCardBonusFlag == 1) CaptureSpellCard();
  // The default is the short ending: from 120 the next frame reaches 121 and finishes the boss. It
  // stands when there is no scene or no next path.
  deathCountdown_ = kDeathFrames;
  if (scene != nullptr) scene->spellCardBonusFlag = 0;
  velocityX = 0.0f;
  velocityY = 0.0f;
  if (scene == nullptr) return;
  // The list moves on here, so StepDeathSequence later reads the successor's path as the current
  // one.
  scene->GetScriptPathList().Next();
  if (scene->GetScriptPathList().GetCurrentPath().empty()) return;
  CTaskManager* taskList = stg::GetGameTaskManager();
  CDirectGraphics* graphics = GetDirectGraphics();
  if (taskList != nullptr && graphics != nullptr) {
    CTaskManager& tasks = *taskList;
    const stg::PlayField field = stg::GetPlayField();
    tasks.AddTask(new CScreenEffect_MotionBlurA(graphics, &tasks, GetTextureManager(), kDeathFrames, field.left,
                                                field.top, field.left + field.width, field.top + field.height,
                                                stg::MotionBlurStrength(kDeathBlurAlpha), kBlurCompanionLayer,
                                                kBlurTrailMode),
                  kScreenEffectTaskId, kBlurWorkLayer, kBlurRenderLayer);
  }
  // With a successor the count restarts at 1 and reaches 121 after 120 further frames, the length
  // also given to the blur.
  deathCountdown_ = 1;
}

void CSTGEnemyScript::StepDeathSequence() {
  const int32_t c = ++deathCountdown_;
  // Counting from 1, small bursts come at 6, 12 and so on up to 66, eleven in all; the larger ones
  // below come at each even count from 96 to 114, ten in all. The short ending starts past both
  // ranges.
  if (c < 70 && c % 6 == 0) AddBossDeathBurst(x, y, 3.0f, 0.3f);
  if (c >= 96 && c <= 114 && c % 2 == 0) AddBossDeathBurst(x, y, 16.0f, 0.6f);
  if (c != kSuccessorCountdown) return;
  // This enemy is destroyed below: only the copies are used after it.
  const float lastX = x, lastY = y, lastSpeed = speed, lastAngle = angle;
  CSTGSystem* scene = GetSTGSystem();
  const std::string next = scene != nullptr ? scene->GetScriptPathList().GetCurrentPath() : std::string();
  // The old boss goes before the new one is added, so the clean-up in its destructor cannot touch
  // what the successor sets up.
  RemoveThis(false);
  if (next.empty()) {
    AddEffect(std::make_unique<CSTGExplosion003>(lastX, lastY, 4.25f, 0.3f, 60));
    return;
  }
  if (CSTGTaskEnemy* enemies = GetSTGTaskEnemy())
    enemies->AddBoss(
        std::make_unique<CSTGEnemyScript>(next, std::nullopt, 0, 0, lastX, lastY, lastSpeed, lastAngle, 0.0));
}

// The bonus is 0 unless the flag is exactly 1, so it drops to 0 once the boss has died or an
// ordinary card has timed out.
int32_t CSTGEnemyScript::GetSpellCardBonusScore() {
  const CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr || scene->spellCardBonusFlag != 1) return 0;
  SpellCardBonusInputs in;
  in.score = score;
  in.timer = timer;
  in.initialTimer = initialTimer;
  in.durable = durable_ != 0;
  in.rateFactor = scene->GetScore().rate;
  return FirstGenerationSpellBonus(in, scene->GetScore().rateSystem != 0);
}
