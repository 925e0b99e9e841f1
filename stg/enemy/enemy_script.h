#pragma once
// An enemy or boss driven by a second-generation script: the `script_enemy_main` block of a script
// file, or a named `script_enemy` block of the same file for the enemies a script creates. Its file
// is read, include-expanded and compiled once per play through the compiled-script cache (under the
// registered path); every enemy runs its own machine over the shared compilation. The manager's add
// starts it (top level, then "Initialize"); each frame its work runs "MainLoop" and its drawing
// "DrawLoop"; a boss adds its spell cards, its auras and status display, its death sequence and the
// hand-over to the next boss of a plural play.
//
// Families: an enemy an enemy script creates takes its creator's master and is registered on that
// master; an enemy started without a master is its own. Master and children are held by stable
// reference, so an id reused by an unrelated enemy is never touched.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "script/script_vosk_base.h"
#include "stg/enemy/boss_aura.h"
#include "stg/enemy/enemy_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_spawn_record.h"
#include "stg/shot/pending_shot_list.h"
#include "stg/shot/pending_shot_owner.h"
#include "stg/stage/script_block_cache.h"

class CMagicCircle;

class CSTGEnemyScriptVosk : public CSTGEnemyBase, public CSTGScriptVoskBase, public stg::PendingShotOwner {
 public:
  uint64_t CountedBytes() const override { return CSTGEnemyBase::CountedBytes() - sizeof(CSTGEnemyBase) + sizeof(*this) + kMachineBytes; }
  // The death countdown a boss starts from (frames of its death sequence before the end steps).
  static constexpr int32_t kDeathCountdown = 95;

  explicit CSTGEnemyScriptVosk(CSTGEnemySpawnRecord record);
  // "Finalize" (unless the start failed, the script erred or a retry tears the stage down), a boss's
  // clean-up (every other enemy, the cut-in and caption, the screen effect and event tasks, the
  // slow-down, the enemy marker), and for an enemy that erred: its children and its file's cache entry.
  ~CSTGEnemyScriptVosk() override;

  // Loads and compiles the script, runs its top level and "Initialize". 1, or 0 with the error flag
  // set (the enemy's first work removes it).
  int32_t Start() override;
  // A compiled script at hand: 1; 0 with the error flag set after a box that says why.
  int32_t LoadScript();
  // Adds the file's `script_shot`, `script_enemy` and `script_event` blocks to its block map. 0 with
  // the error flag set for a duplicate name, unmatched braces or a failed include.
  int32_t RegisterSubBlocks(CompiledScriptCache::Blocks* blocks);

  void Work() override;
  void Render() override;
  int32_t GetSpellCardBonusScore() override { return spellCardBonus; }
  bool IsLastSpell() const override { return lastSpell != 0; }
  CSTGScriptVoskBase* GetScriptBase() override { return this; }
  // The timed shot programs its script has built and not fired.
  PendingShotList& PendingShots() override { return pendingShots_; }

  // Family. The master id is what scripts see; the master itself is the stable reference.
  int32_t GetMasterId() const { return masterId; }
  // Before the add: the creator's master (its id and the enemy), on which the new enemy registers
  // itself as a child when it starts.
  void JoinFamilyOf(const CSTGEnemyScriptVosk& creator);
  // The root of its family (its master is itself).
  bool IsMaster() const;
  // The live children of this enemy (the family's, when this is its master), in creation order.
  template <typename Visit>
  void ForEachLiveChild(Visit&& visit) const;

  // Spell-card settings of the script (the natives of the enemy table).
  // score := trunc(n); n > 0 on the boss starts a spell card.
  void SetScore(double n);
  // timer := initial timer := trunc(seconds) x 60; the magic circle's duration follows.
  void SetTimer(double seconds);
  // SetLife, and the life bar grows from empty unless a plural play is past its group's first step.
  void SetLifeWithFill(double n);
  // enabled := on; the stage's enemy marker := on; the magic circle shown or hidden.
  void SetMagicCircle(bool on);

  const script::script_value& GetArgument() const { return argument_; }
  bool IsMadeFromBlock() const { return madeFromBlock != 0; }
  bool HasErrorFlag() const { return errorFlag_ != 0; }
  script::script_machine* GetMachine() const { return machine_.get(); }
  const std::shared_ptr<script::script_engine>& GetEngine() const { return engine_; }

  // For tests and fuzzing: every routine call of every script enemy stops after this many
  // instructions (0: no limit).
  static void SetStepLimitForTesting(uint64_t steps);

  int32_t masterId = -1;
  float lifeBarFill = 0.0f;
  int32_t durableSpellCard = 0;
  int32_t deathStarted = 0;
  int32_t zeroLifeEffect = 0;
  int32_t deathCountdown = kDeathCountdown;
  int32_t zeroLifeSlowLevel = 0;
  float zeroLifeBlurAlpha = 0.0f;
  std::array<int32_t, 4> graphicRect{};  // left, top, right, bottom of the texture for its drawing
  int32_t magicCircleId = -1;  // the magic circle's running effect id (the effect manager owns it)
  int32_t magicCircleEnabled = 1;
  int32_t lastSpell = 0;
  std::vector<BossAura> auras;
  int32_t spellCardBonus = 0;

 private:
  bool IsBoss() const { return GetId() == 0; }
  // Runs a routine under the step limit; false after a run-time error (not yet reported).
  bool RunRoutine(const char* name);
  // Reads the script path from disk or, failing that, from the script's pack archive.
  bool ReadFileText();
  // The main block: its text, line offset and compiled engine.
  bool ExtractMainBlock();

  // Frame and death.
  void DieAsBoss();
  // One frame of the death sequence. False when this enemy has been destroyed.
  bool StepDeathSequence();
  // The bonus recomputed from the timer, the score and the spell's misses and bombs.
  void UpdateSpellCardBonus();
  // The three clears of a boss's death or vanishing: finished effects, enemy shots to items, every
  // other enemy's life.
  void ClearForBossEnd();
  // The capture when the conditions hold, else the magic circle removed; the bonus flag cleared.
  void EndSpellCard(bool requireBonus);

  // Spell cards.
  void StartSpellCard();
  void CaptureSpellCard();
  void RemoveMagicCircle();
  // The magic circle while it lives, else null.
  CMagicCircle* FindMagicCircle() const;

  script::script_value argument_;
  PendingShotList pendingShots_;
  bool joinedFamily_ = false;
};

template <typename Visit>
void CSTGEnemyScriptVosk::ForEachLiveChild(Visit&& visit) const {
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  if (manager == nullptr) return;
  for (const EnemyRef& ref : GetChildren())
    if (CSTGEnemyBase* child = manager->Resolve(ref)) visit(*child);
}
