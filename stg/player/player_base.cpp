/*
 * Runs the player's frame: Work updates by state, advances the marker counters, registers the body
 * and then counts the invincibility down. OnHit opens the death-bomb window, which leads back to
 * normal play through a bomb, or on to respawn or game over once stateTimer runs out; both of
 * those end at the start position. The pair state and stateTimer carries this path from frame to
 * frame, so code that enters a timed state must set both. The scene, effects, input and services
 * are fetched anew at each use.
 */
#include "stg/player/player_base.h"

#include <memory>

#include "framework/input/direct_input.h"
#include "framework/task/task_ids.h"
#include "stg/effect/border_effect.h"
#include "stg/effect/cut_in_flash.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/explosions.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/hit/task_hit.h"
#include "stg/item/item_manager.h"
#include "stg/play_field.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kHitSound = 2;
constexpr int32_t kDebugInvincibleFrames = 4194304;
// Close to 1 divided by the square root of 2, so a diagonal step is about as long as a straight
// one: speed 4 gives 2.83 on each axis.
constexpr float kDiagonalFactor = 0.7072136f;
constexpr int32_t kMarginX = 12;
constexpr int32_t kMarginY = 16;
constexpr int32_t kStartY = 400;
// Keyboard scan codes of the debug keys.
constexpr int32_t kScanI = 0x17, kScanU = 0x16, kScanF = 0x21;
constexpr float kDebugBombs = 5.0f;
constexpr uint32_t kWhite = 0xFFFFFFFF;  // the bomb's flash

int32_t KeyboardKey(int32_t code) {
  const CDirectInput* input = GetDirectInput();
  return input != nullptr ? input->GetKeyboardKeyState(code) : KEY_FREE;
}

// A broken border still counts here as long as its effect is in the manager's list.
bool BorderExists() {
  const CSTGTaskEffect* effects = GetSTGTaskEffect();
  return effects != nullptr && effects->FindById(CSTGTaskEffect::kBorderId) != nullptr;
}
// Breaks the running border unless it is broken already; true when it broke now.
bool BreakBorder() {
  // The manager is used without a null test, so callers must have seen BorderExists return true
  // first.
  auto* border = dynamic_cast<stg::BorderEffect*>(GetSTGTaskEffect()->FindById(CSTGTaskEffect::kBorderId));
  if (border == nullptr || border->IsBroken()) return false;
  border->Break();
  return true;
}
void CountBomb() {
  if (CSTGSystem* scene = GetSTGSystem()) scene->CountBomb();
}
void CountMiss() {
  if (CSTGSystem* scene = GetSTGSystem()) scene->CountMiss();
}
// A miss (factor 0.75) or a bomb: the rate falls with the rate system on, and is never below 1.0 in
// either case.
void LowerRate(float keep, float offset) {
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr) return;
  StageScore& score = scene->GetScore();
  // The offset comes off before the factor: a bomb takes rate 5 to (5 - 1) * 0.9 = 3.6, a miss
  // takes it to 3.75. A bomb at rate 2 gives 0.9, which the next line lifts to 1.
  if (score.rateSystem != 0) score.rate = (score.rate - offset) * keep;
  if (score.rate < 1.0f) score.rate = 1.0f;
}
// Steps the coordinate one pixel at a time toward the bound while it lies beyond it; where a step no
// longer changes it (a huge coordinate) it is put on the bound.
void StepInside(float& v, int32_t bound, float step) {
  const auto beyond = [&] { return step > 0 ? v < bound : v > bound; };
  while (beyond()) {
    const float next = v + step;
    if (next == v) {
      v = static_cast<float>(bound);
      return;
    }
    v = next;
  }
}

}  // namespace

CSTGPlayerBase::CSTGPlayerBase() {
  if (const CSTGSystem* scene = GetSTGSystem()) lives = scene->startingLives;
  initialLives = lives;
}

CSTGPlayerBase::~CSTGPlayerBase() {
  if (stg::SystemServices* services = stg::GetSystemServices()) services->SetSlow(0, 0);
}

// The body is registered before the countdown, so a frame that starts with invincibility 1 still
// has no body and the next one has. The lists and the slow flag are cleared first because the
// state's update fills them.
void CSTGPlayerBase::Work() {
  bodyCircles.clear();
  slow = 0;
  if (!UpdateByState()) return;
  StepSlowFadeAndTurn();
  if (invincibility == 0 && state == kNormal) {
    if (CSTGTaskHit* hit = GetSTGTaskHit()) hit->AddBodyCircle(x, y, 0.0f, 0, 0);
    bodyCircles.push_back({x, y, 0.0f});
  }
  if (invincibility > 0) --invincibility;
  RunDebugKeys();
}

bool CSTGPlayerBase::UpdateByState() {
  if (state == kNormal) UpdateNormal();
  // The state is read again here because UpdateNormal may have changed it. A state that turns
  // normal inside the switch waits until the next frame for UpdateNormal.
  switch (state) {
    case kGameOver:
      UpdateGameOver();
      return false;
    case kDialogue:
      UpdateDialogue();
      break;
    case kRespawn:
      UpdateRespawn();
      break;
    case kDeathBombWindow:
      UpdateDeathBombWindow();
      break;
    default:
      break;
  }
  return true;
}

void CSTGPlayerBase::StepSlowFadeAndTurn() {
  // Only HOLD counts, so the frame of the press itself still shows 0; the fade is full after about
  // 20 held frames.
  if (KeyState(kKeySlow) == KEY_HOLD) {
    slowFade += 0.05f;
    if (slowFade > 1.0f) slowFade = 1.0f;
  } else {
    slowFade = 0.0f;
  }
  turnCounter += 1.0f;
  if (turnCounter > 360.0f) turnCounter = 0.0f;
}

void CSTGPlayerBase::RunDebugKeys() {
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr || !scene->DebugKeysWork()) return;
  if (KeyboardKey(kScanI) == KEY_PULL) {
    SetInvincibility(kDebugInvincibleFrames);
    scene->NoteDebugKeyUsed();
  }
  if (KeyboardKey(kScanU) == KEY_PULL) {
    // Zero is the one value that SetInvincibility accepts below the current one, so this key can
    // end the long span set by the other.
    SetInvincibility(0);
    scene->NoteDebugKeyUsed();
  }
  if (KeyboardKey(kScanF) == KEY_PUSH) {
    lives = initialLives;
    bombs = kDebugBombs;
    scene->NoteDebugKeyUsed();
  }
}

// An existing border takes the hit even when it is already broken, but a bomb is counted only for
// the hit that breaks it.
void CSTGPlayerBase::OnHit() {
  if (BorderExists()) {
    if (BreakBorder()) CountBomb();
    return;
  }
  SetInvincibility(kRecoveryFrames);
  // The window takes the present length before that is shortened for the next hit: 15 frames, then
  // 12, then 9, down to 0. A respawn or a continue restores the full length, a death bomb does
  // not.
  stateTimer = rebirthFrames;
  rebirthFrames -= rebirthFrameReduction;
  if (rebirthFrames < 0) rebirthFrames = 0;
  state = kDeathBombWindow;
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->AddEffect(std::make_unique<CSTGExplosion001>(x, y), 0);
  if (stg::SystemServices* services = stg::GetSystemServices()) services->PlaySystemSE(kHitSound);
}

void CSTGPlayerBase::UpdateNormal() { lastSpellMiss = 0; }

void CSTGPlayerBase::UpdateDeathBombWindow() { StepDeathBombWindow(KeyState(kKeyBomb) == KEY_PUSH, true); }

void CSTGPlayerBase::StepDeathBombWindow(bool bombAsked, bool raiseInvincibilityOnRespawn) {
  if (BossInLastSpell()) {
    // BossInLastSpell has just found both the manager and the boss, so neither needs a null test.
    // The timer of 60 stays above zero after the decrement below, so running on from here into the
    // respawn costs no life.
    GetSTGTaskEnemy()->GetBoss()->life = 0.0;
    stateTimer = kRespawnFrames;
    state = kRespawn;
    LoseSpellCardBonus();
    lastSpellMiss = 1;
  }
  --stateTimer;
  // The bomb is tested before the timer, so it still works on the window's last frame, and even a
  // window of length 0 gives one chance. A fraction of a bomb is not enough.
  if (forbidBomb == 0 && !BombRunning() && bombAsked && bombs >= 1.0f) {
    UseBomb();
    state = kNormal;
  } else if (stateTimer <= 0) {
    --lives;
    // One timer value serves both ways out, the respawn and the pause before game over.
    stateTimer = kRespawnFrames;
    if (lives > 0) {
      state = kRespawn;
      if (raiseInvincibilityOnRespawn) SetInvincibility(kRecoveryFrames);
    } else {
      state = kGameOver;
    }
  }
}

void CSTGPlayerBase::UpdateRespawn() {
  --stateTimer;
  DamageEnemyShots(4);
  if (lastSpellMiss == 0) LoseSpellCardBonus();
  // The end is tested by equality, so this state must be entered with a positive stateTimer.
  if (stateTimer != 0) return;
  rebirthFrames = maxRebirthFrames;
  shotTimer = -1;
  shotHeld = 0;
  // The life was already taken in the death-bomb window. What remains of a real miss is settled
  // here, and a forgiven hit skips it, keeping rate and bombs as they were.
  if (lastSpellMiss == 0) {
    CountMiss();
    LowerRate(0.75f, 0.0f);
    bombs = static_cast<float>(initialBombs);
  }
  SetInvincibility(kRecoveryFrames);
  state = kNormal;
  MoveToStartPosition();
}

void CSTGPlayerBase::UpdateGameOver() {
  --stateTimer;
  DamageEnemyShots(4);
  if (stateTimer > 0) return;
  shotTimer = -1;
  shotHeld = 0;
  LoseSpellCardBonus();
  CountMiss();
  MoveToStartPosition();
  stg::SystemServices* services = stg::GetSystemServices();
  const CSTGSystem* scene = GetSTGSystem();
  if (scene != nullptr && scene->playbackFlag == 1) {
    // The scene ends once this Work returns: nothing may follow the request.
    if (services != nullptr) services->ReturnToMenu(1);
    return;
  }
  if (services != nullptr) services->AddTaskById(kContinueTaskId);
  // Lives are still 0 at this point; ResetForContinue is what refills them.
  state = kNormal;
}

void CSTGPlayerBase::Move() {
  float speed = fastSpeed;
  if (KeyPressed(kKeySlow) || SlowedByBomb()) {
    speed = slowSpeed;
    slow = 1;
  }
  float dx = 0.0f, dy = 0.0f;
  // Later tests overwrite earlier ones, so right wins over left and down over up when both are
  // pressed.
  if (KeyPressed(kKeyLeft)) dx = -speed;
  if (KeyPressed(kKeyRight)) dx = speed;
  if (KeyPressed(kKeyUp)) dy = -speed;
  if (KeyPressed(kKeyDown)) dy = speed;
  if (dx != 0.0f && dy != 0.0f) {
    dx *= kDiagonalFactor;
    dy *= kDiagonalFactor;
  }
  x += dx;
  y += dy;
  const stg::PlayField field = stg::GetPlayField();
  // Whole-pixel steps keep the fraction, so the player ends up to a pixel inside the bound: with a
  // bound of 44, x goes from 42.5 to 44.5.
  StepInside(x, field.left + kMarginX, 1.0f);
  StepInside(x, field.left + field.width - kMarginX, -1.0f);
  StepInside(y, field.top + kMarginY, 1.0f);
  StepInside(y, field.top + field.height - kMarginY, -1.0f);
  // Taken from the keys and not from the distance covered, so it still shows left or right while
  // the player is pressed against the margin.
  direction = dx > 0.0f ? 2 : dx < 0.0f ? 1 : 0;
  if (static_cast<float>(itemCollectLine) > y) {
    if (CSTGItemManager* items = GetItemManager()) items->CollectAllItems(0);
  }
}

// The number of bombs is not tested here; callers make sure there is at least one. The bomb is
// paid before the cast, so a cast that returns false has spent it but neither lowers the rate nor
// is counted. Breaking a border costs no bomb.
void CSTGPlayerBase::UseBomb() {
  if (forbidBomb != 0 || BossInLastSpell()) return;
  if (BorderExists()) {
    if (!BreakBorder()) return;
  } else {
    bombs -= 1.0f;
    if (!CastSpell()) return;
    LowerRate(0.9f, 1.0f);
  }
  CountBomb();
}

bool CSTGPlayerBase::CastSpell() {
  if (KeyPressed(kKeySlow))
    SpellB();
  else
    SpellA();
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->AddEffect(std::make_unique<CSTGCutInEffect>(x, y, kWhite), 0);
  return true;
}

void CSTGPlayerBase::ResetForContinue() {
  lives = initialLives;
  bombs = static_cast<float>(initialBombs);
  state = kNormal;
  SetInvincibility(kRecoveryFrames);
  rebirthFrames = maxRebirthFrames;
}

void CSTGPlayerBase::ResetPosition() {
  state = kNormal;
  MoveToStartPosition();
  shotHeld = 0;
}

void CSTGPlayerBase::SetInvincibility(int32_t n) {
  // Handled apart from the rest because 1 / n below needs a nonzero n.
  if (n == 0) {
    invincibility = 0;
  } else if (n >= invincibility) {
    invincibility = n;
    blinkStep = 1.0f / static_cast<float>(n);
  }
}

// Reads the list without adding to it, so repeated calls during one suspension do not make it
// grow.
void CSTGPlayerBase::RegisterExtraHitCircles() {
  if (invincibility != 0 || state != kNormal) return;
  CSTGTaskHit* hit = GetSTGTaskHit();
  if (hit == nullptr) return;
  for (const BodyCircle& c : bodyCircles) hit->AddBodyCircle(c.x, c.y, c.r, 0, 0);
}

void CSTGPlayerBase::MoveToStartPosition() {
  const stg::PlayField field = stg::GetPlayField();
  // Integer arithmetic: left 32 and width 384 give (64 + 384) / 2 = 224, and an odd sum loses its
  // half.
  x = static_cast<float>((2 * field.left + field.width) / 2);
  y = static_cast<float>(kStartY);
}

int32_t CSTGPlayerBase::KeyState(int32_t id) {
  const CDirectInput* input = GetDirectInput();
  return input != nullptr ? input->GetVirtualKeyState(id) : KEY_FREE;
}

bool CSTGPlayerBase::KeyPressed(int32_t id) {
  const int32_t state = KeyState(id);
  return state == KEY_PUSH || state == KEY_HOLD;
}

bool CSTGPlayerBase::BombRunning() {
  const CSTGTaskEffect* effects = GetSTGTaskEffect();
  return effects != nullptr && effects->FindById(CSTGTaskEffect::kBombId) != nullptr;
}

void CSTGPlayerBase::DamageEnemyShots(int32_t n) {
  if (CSTGTaskShot* shots = GetShotManager()) shots->DamageEnemyShots(n);
}

void CSTGPlayerBase::LoseSpellCardBonus() {
  if (CSTGSystem* scene = GetSTGSystem()) scene->spellCardBonusFlag = 0;
}

bool CSTGPlayerBase::BorderRunning() { return BorderExists(); }

bool CSTGPlayerBase::BossInLastSpell() {
  const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  const CSTGEnemyBase* boss = enemies != nullptr ? enemies->GetBoss() : nullptr;
  return boss != nullptr && boss->IsLastSpell();
}
