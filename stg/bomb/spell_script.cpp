/*
 * Runs a player script's spell as a bomb: the constructor takes over the record, builds the
 * machine and runs the top level, Work drives the script's routines, and the destructor runs the
 * closing one. Two flags steer its end: errorFlag_ after a failure and endFlag_ after EndSpell,
 * and Work checks both before calling any routine.
 */
#include "stg/bomb/spell_script.h"

#include <utility>

#include "framework/task/task_ids.h"
#include "stg/background/background_base.h"
#include "stg/effect/effect_manager.h"
#include "stg/hit/task_hit.h"

namespace {

uint64_t g_stepLimit = 0;

}  // namespace

void CSTGSpellScriptVosk::SetStepLimitForTesting(uint64_t steps) { g_stepLimit = steps; }

CSTGSpellScriptVosk::CSTGSpellScriptVosk(SpellScriptRecord record) : argument_(std::move(record.argument)) {
  path_ = std::move(record.scriptPath);
  cachePath_ = std::move(record.cachePath);
  fileText_ = std::move(record.fileText);
  blockText_ = std::move(record.blockText);
  engine_ = std::move(record.engine);
  lineOffset_ = record.lineOffset;
  if (engine_) registry_ = engine_->get_shared_registry();
  // A spell that fails here leaves the backgrounds bright and is still a complete object, which
  // Work removes.
  if (!MakeMachine(g_stepLimit) || !RunTopLevel()) return;
  SetBackgroundsDark(1);
}

CSTGSpellScriptVosk::~CSTGSpellScriptVosk() {
  SetBackgroundsDark(0);
  // Finalize has to run in this body, while the object is still a whole CSTGSpellScriptVosk and
  // its machine exists, because the script may call builtins that work on the spell.
  if (errorFlag_ == 0) Call("Finalize");
  machine_.reset();
  argument_ = script::script_value();
}

void CSTGSpellScriptVosk::SetBackgroundsDark(int32_t on) {
  SetBackgroundDark(kStageBackgroundTaskId, on);
  SetBackgroundDark(kSpellCardBackgroundTaskId, on);
}

bool CSTGSpellScriptVosk::Call(const char* routine) {
  // Set before each routine, so a nonzero limit chosen after the spell was made still applies to
  // its next call.
  if (machine_ && g_stepLimit != 0) machine_->set_step_limit(g_stepLimit);
  return CallRoutine(routine);
}

void CSTGSpellScriptVosk::Work() {
  if (errorFlag_ != 0 || endFlag_ != 0) {
    End();  // removes exactly this spell
    return;
  }
  // A negative counter is a delay: from -2, two works only count and the third runs Initialize.
  if (frameCounter < 0) {
    ++frameCounter;
    return;
  }
  if (frameCounter == 0) {
    // Raised before the call so that Initialize is not started a second time.
    frameCounter = 1;
    if (!Call("Initialize")) return;
  }
  Call("MainLoop");
}

int32_t CSTGSpellScriptVosk::CreateObject(int32_t kind) {
  stg::ObjectCreationRule rule{kSide, kShotOwner, kShotOwner};
  rule.spellObjects = true;
  return stg::CreateScriptObject(kind, rule, effectIds_);
}

void CSTGSpellScriptVosk::DeleteObject(int32_t id) { stg::DeleteScriptObject(id, effectIds_, stg::DeletableShots::kAny); }

void CSTGSpellScriptVosk::EndSpell() {
  // Only a flag is set, since this is called from the spell's own running script; deleting the
  // spell here would destroy the machine in the middle of a routine.
  endFlag_ = 1;
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->DeleteById(CSTGTaskEffect::kPlayerCutInId);
}

void CSTGSpellScriptVosk::AddDamageCircle(float cx, float cy, float r, double amount, bool hitsBullets) const {
  if (CSTGTaskHit* hit = GetSTGTaskHit()) hit->AddDamageCircle(cx, cy, r, kSide, amount, hitsBullets ? 1 : 0, GetEffectId());
}
