// The player script's frame: its work by state with the script's events, its bombs, its drawing and
// the rows of the player table that act on it.
#include "stg/player/player_script.h"

#include <memory>

#include "framework/graphics/direct_graphics.h"
#include "framework/input/direct_input.h"
#include "framework/math/int_truncate.h"
#include "platform/codepage.h"
#include "stg/bomb/spell_script.h"
#include "stg/builtin/script_objects.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/hit/task_hit.h"
#include "stg/player/player_markers.h"
#include "stg/shot/player_shot01.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {


}  // namespace

// Unlike the base version this registers no body at the player's position; the script's events add
// circles through AddIntersectionCircle, so the list must be cleared before they run. Once the
// error flag is set, each call only asks for the menu.
void CSTGPlayerScriptVosk::Work() {
  if (errorFlag_ != 0) {
    if (stg::SystemServices* services = stg::GetSystemServices()) services->ReturnToMenu(1);
    return;
  }
  bodyCircles.clear();
  slow = 0;
  // An event's error ends the frame's work at once.
  if (!UpdateByState() || errorFlag_ != 0) return;
  StepSlowFadeAndTurn();
  if (invincibility > 0) --invincibility;
  // Cleared after the update, so a request made in an event is seen by that same frame's bomb test
  // and does not carry over to the next.
  bombRequest = 0;
  RunDebugKeys();
}

// The event runs before Move, so it sees the position from before this frame's movement, and a
// bomb it asks for is handled below in the same frame.
void CSTGPlayerScriptVosk::UpdateNormal() {
  lastSpellMiss = 0;
  if (!Call("MainLoop")) return;
  Move();
  if (!BombRunning() && (KeyState(kKeyBomb) == KEY_PUSH || bombRequest != 0) && bombs >= 1.0f) UseBomb();
}

void CSTGPlayerScriptVosk::UpdateDialogue() {
  // The flag is tested again because UpdateByState goes on to this update even when UpdateNormal
  // has just failed.
  if (errorFlag_ != 0 || !Call("MainLoop")) return;
  Move();
}

// The event comes before the step, so a bomb requested in it can still save the player on that
// frame. On respawn the invincibility set by OnHit simply runs on.
void CSTGPlayerScriptVosk::UpdateDeathBombWindow() {
  if (errorFlag_ != 0 || !Call("Missed")) return;
  StepDeathBombWindow(KeyState(kKeyBomb) == KEY_PUSH || bombRequest != 0, false);
}

void CSTGPlayerScriptVosk::UpdateRespawn() {
  if (errorFlag_ != 0 || !Call("Missed")) return;
  const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  // Judged anew on each respawn frame while a boss exists; with no boss the earlier value stays.
  // The value on the last frame decides whether the base counts a miss, lowers the rate and
  // refills the bombs.
  if (enemies != nullptr && enemies->GetBoss() != nullptr) lastSpellMiss = BossInLastSpell() ? 1 : 0;
  LoseSpellCardBonus();
  CSTGPlayerBase::UpdateRespawn();
}

void CSTGPlayerScriptVosk::UpdateGameOver() {
  if (errorFlag_ != 0 || !Call("Missed")) return;
  CSTGPlayerBase::UpdateGameOver();
}

// The script's event replaces the base's choice by the slow key and its cut-in flash. When the
// event fails, UseBomb stops with the bomb already spent.
bool CSTGPlayerScriptVosk::CastSpell() { return Call("SpellCard"); }

void CSTGPlayerScriptVosk::ResetPosition() {
  CSTGPlayerBase::ResetPosition();
  // The base leaves the bombs alone; a script player gets its starting number back at each reset.
  bombs = static_cast<float>(initialBombs);
}

void CSTGPlayerScriptVosk::Render() {
  if (errorFlag_ != 0 || state == kGameOver || state == kRespawn || state == kDeathBombWindow) return;
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBlendMode(kBlendAlpha);
  Call("DrawLoop");
  if (automaticEffect_ == 0) return;
  // The slow marker draws in the blend mode DrawLoop left behind, and must precede the halo, which
  // switches to additive.
  stg::DrawSlowMarker(*this);
  stg::DrawInvincibilityHalo(*this);
}

int32_t CSTGPlayerScriptVosk::CreateObject(int32_t kind) {
  stg::ObjectCreationRule rule{CSTGShotBase::kSidePlayer, kShotOwner, kShotOwner};
  // The same condition under which CreatePlayerShot makes a shot.
  rule.shotsAllowed = state == kNormal && forbidShot == 0;
  return stg::CreateScriptObject(kind, rule, effectIds_);
}

void CSTGPlayerScriptVosk::DeleteObject(int32_t id) {
  stg::DeleteScriptObject(id, effectIds_, stg::DeletableShots::kObjectsOnly);
}

int32_t CSTGPlayerScriptVosk::CreatePlayerShot(double shotX, float shotY, float shotSpeed, float shotAngle,
                                               double shotDamage, int32_t penetration, int32_t graphic) {
  CSTGTaskShot* shots = GetShotManager();
  if (state != kNormal || forbidShot != 0 || shots == nullptr) return -1;
  // Only x loses its fraction: a shot asked for at (100.9, 50.5) starts at (100, 50.5).
  const auto wholeX = static_cast<float>(static_cast<double>(TruncateToInt32(shotX)));
  return shots->AddShot(new CSTGPlayerShot01(wholeX, shotY, shotSpeed, shotAngle, shotDamage, penetration, graphic),
                        CSTGShotBase::kSidePlayer, kShotOwner);
}

// Outside normal play or while invincible the circle is dropped, not kept for later. An accepted
// one also goes into bodyCircles, from which RegisterExtraHitCircles can repeat it.
void CSTGPlayerScriptVosk::AddIntersectionCircle(float cx, float cy, float r) {
  if (invincibility != 0 || state != kNormal) return;
  if (CSTGTaskHit* hit = GetSTGTaskHit()) hit->AddBodyCircle(cx, cy, r, 0, 0);
  bodyCircles.push_back({cx, cy, r});
}

int32_t CSTGPlayerScriptVosk::UseSpellCard(const std::string& name, const script::script_value& argument) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  CSTGSystem* scene = GetSTGSystem();
  // A script that is not in the cache gives a plain -1, whereas a name without a spell block below
  // is a script error, which makes the next Work ask for the menu.
  if (effects == nullptr || scene == nullptr || !scene->GetScriptCache().Contains(cachePath_)) return -1;
  const CompiledScriptCache::Record block = scene->GetScriptCache().Find(cachePath_, name);
  // Only a spell block runs as a spell: the main block (under the empty name) counts as missing.
  if (!block || block->kind != ScriptBlockKind::SpellCard) {
    errorFlag_ = 1;
    machine_->raise_error("未定义符卡(" + platform::SystemToUtf8(name) + ")。");
    return -1;
  }
  // Past the effect limit no spell is made (its end would run its script).
  if (!effects->HasRoom(CSTGTaskEffect::kBombId)) return effects->AddEffect(nullptr, CSTGTaskEffect::kBombId);
  SpellScriptRecord record;
  record.scriptPath = path_;
  record.cachePath = cachePath_;
  record.fileText = fileText_;
  record.blockText = block->sourceText;
  record.engine = block->engine;
  record.lineOffset = block->lineOffset;
  record.argument = argument;
  // Under the bomb id the spell makes BombRunning true for as long as it is listed, which keeps
  // UpdateNormal from starting another bomb.
  return effects->AddEffect(std::make_unique<CSTGSpellScriptVosk>(std::move(record)), CSTGTaskEffect::kBombId);
}
