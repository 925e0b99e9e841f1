// A boss's spell card: its settings from the script, its start (magic circle and background), the
// capture of its bonus and the circle's end without one.
#include <algorithm>
#include <memory>
#include <utility>

#include "framework/math/int_truncate.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/spell_bonus_display.h"
#include "stg/enemy/enemy_script.h"
#include "stg/enemy/life_bar_fill.h"
#include "stg/effect/magic_circle.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"
#include "stg/stage/task_creators.h"

namespace {

constexpr int32_t kCaptureSound = 14;  // "seGetSpellCardBonus.wav"
constexpr float kCaptureRate = 2.0f;
constexpr int32_t kBackgroundWorkLayer = 3;
constexpr int32_t kBackgroundRenderLayer = 0;

// Adds the spell-card background made by the creator as its task, when it makes one.
void AddSpellCardBackground(const stg::TaskCreator& creator) {
  CTaskManager* tasks = stg::GetGameTaskManager();
  if (tasks == nullptr || !creator) return;
  if (CTaskWorkSpace* task = creator())
    tasks->AddTask(task, kSpellCardBackgroundTaskId, kBackgroundWorkLayer, kBackgroundRenderLayer);
}

bool HasTask(int32_t id) {
  CTaskManager* tasks = stg::GetGameTaskManager();
  return tasks != nullptr && tasks->GetTask(id) != nullptr;
}

}  // namespace

// Looks the circle up by id each time instead of keeping a pointer, since the effect manager owns
// it and may have dropped it. An id of -1 means no circle was started, and the cast gives null for
// an effect of another type.
CMagicCircle* CSTGEnemyScriptVosk::FindMagicCircle() const {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  if (effects == nullptr || magicCircleId == -1) return nullptr;
  return dynamic_cast<CMagicCircle*>(effects->GetById(magicCircleId));
}

// On a boss a positive score starts the spell card at once; on other enemies it only sets the
// value.
void CSTGEnemyScriptVosk::SetScore(double n) {
  score = TruncateToInt32(n);
  if (n > 0.0 && IsBoss()) StartSpellCard();
}

void CSTGEnemyScriptVosk::SetTimer(double seconds) {
  SetTimerSeconds(seconds);
  // A circle that is already running took its duration when it was created, so a later timer
  // change has to be passed on.
  if (CMagicCircle* circle = FindMagicCircle()) circle->SetDuration(timer);
}

void CSTGEnemyScriptVosk::SetLifeWithFill(double n) {
  SetLife(n);
  lifeBarFill = stg::LifeBarFillAfterSetLife();
}

// Also decides about circles to come: while this is off, StartSpellCard creates none.
void CSTGEnemyScriptVosk::SetMagicCircle(bool on) {
  magicCircleEnabled = on ? 1 : 0;
  if (CSTGSystem* scene = GetSTGSystem()) scene->enemyMarkerFlag = on ? 1 : 0;
  if (CMagicCircle* circle = FindMagicCircle()) circle->SetVisible(on ? 1 : 0);
}

// Can run again during a card: the counters and the bonus flag start afresh, but an existing
// circle and background task are kept, so neither is doubled.
void CSTGEnemyScriptVosk::StartSpellCard() {
  CSTGSystem* scene = GetSTGSystem();
  if (scene != nullptr) {
    scene->ResetSpellCounters();
    scene->spellCardBonusFlag = 1;
  }
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  if (FindMagicCircle() == nullptr && magicCircleEnabled != 0 && effects != nullptr) {
    auto circle = std::make_unique<CMagicCircle>();
    circle->SetDuration(timer);
    magicCircleId = effects->AddEffect(std::move(circle), 0);
    if (scene != nullptr) scene->enemyMarkerFlag = 1;
  }
  if (HasTask(kSpellCardBackgroundTaskId)) return;
  // The script's own "BackGround" routine takes precedence; the default background is used only
  // when the routine is missing and the stage setting allows it.
  if (HasRoutine("BackGround")) AddSpellCardBackground(stg::GetTaskCreators().spellCardBackground);
  else if (scene != nullptr && scene->GetBackGroundSetting().defaultBackgroundFlag == 1)
    AddSpellCardBackground(stg::GetTaskCreators().spellCardDefaultBackground);
}

// Reached only through EndSpellCard, which has already checked score and flag.
void CSTGEnemyScriptVosk::CaptureSpellCard() {
  gotSpellCardBonus = 1;
  if (CSTGSystem* scene = GetSTGSystem()) {
    scene->GetScore().maximumRate += kCaptureRate;
    scene->AddRate(kCaptureRate);
    // The bonus goes straight into the score field, and the AddScore call after it passes 0, so
    // the bonus is counted once.
    scene->GetScore().score += spellCardBonus;
    scene->AddScore(0);
  }
  if (CSTGTaskEffect* effects = GetSTGTaskEffect())
    effects->AddEffect(std::make_unique<CSTGGetSpellBonus>(spellCardBonus), 0);
  // A captured card releases the circle at the boss's position, truncated to whole numbers: x =
  // 223.9 gives 223. A switched-off circle is left alone.
  if (CMagicCircle* circle = FindMagicCircle(); circle != nullptr && magicCircleEnabled != 0)
    circle->Release(TruncateToInt32(x), TruncateToInt32(y));
  if (stg::SystemServices* services = stg::GetSystemServices()) services->PlaySystemSE(kCaptureSound);
}

// The counterpart of the release above, for a card that ends without capture.
void CSTGEnemyScriptVosk::RemoveMagicCircle() {
  if (CMagicCircle* circle = FindMagicCircle()) circle->Remove();
}
