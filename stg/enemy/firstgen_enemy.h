#pragma once
// An enemy or boss driven by a first-generation script: the interpreter of its file's
// "script_enemy_main" block (or of a named "script_enemy" block) joined with an enemy the enemy
// manager owns. "@Initialize" runs at its start, "@MainLoop" one step each living frame, "@DrawLoop"
// each drawn frame and "@Finalize" when it goes. A boss draws its magic circle, six lights, its time
// and its life bar, and on its death explodes at once (the last boss) or flickers for 120 frames
// under a motion blur and hands over to the next plural step at its position.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/firstgen/game_script_base.h"
#include "stg/enemy/boss_aura.h"
#include "stg/enemy/enemy_base.h"
#include "stg/shot/firstgen_block_index.h"
#include "stg/shot/firstgen_drawing_state.h"
#include "stg/shot/firstgen_shot_source.h"
#include "stg/shot/pending_shot_list.h"
#include "stg/source_rect.h"

class CSTGEnemyScript : public CTScriptBase, public CSTGEnemyBase {
  // The statements' handlers, which act on the enemy's own state.
  friend struct FirstGenEnemyStatements;

 public:
  // The frames of a boss's death sequence with a next plural step.
  static constexpr int32_t kDeathFrames = 120;

  // `text` is the file's comment-free source for an enemy made from a named block (then the block's
  // offsets are given); without one the path is read at the start.
  CSTGEnemyScript(std::string path, std::optional<std::string> text, int32_t blockStart, int32_t blockEnd, float x,
                  float y, float speed, float angle, double argument);
  // An enemy of a named block of its creator's comment-free source, shared as it is (it passed its
  // checks when the creator loaded it); its path is empty.
  CSTGEnemyScript(std::shared_ptr<const std::string> source, int32_t blockStart, int32_t blockEnd, float x, float y,
                  float speed, float angle, double argument);
  // Only an enemy that started: "@Finalize" unless its script failed; a boss also removes the enemy
  // cut-in and caption, the screen effect and event tasks and the enemies' slow-down.
  ~CSTGEnemyScript() override;

  int32_t Start() override;
  void Work() override;
  void Render() override;
  int32_t GetSpellCardBonusScore() override;

  int32_t CallStatement(CallRecord record) override;
  double CallFunction(CallRecord record) override;
  int32_t OnLoad() override;

  double GetArgument() const { return argument_; }
  float GetBarFill() const { return barFill_; }
  int32_t GetDeathCountdown() const { return deathCountdown_; }
  bool IsDurable() const { return durable_ != 0; }
  size_t GetMainBlock() const { return mainBlock_; }
  const std::vector<BossAura>& GetAuras() const { return auras_; }
  const stg::FirstGenBlockIndex& GetShotBlocks() const { return shotBlocks_; }
  const stg::FirstGenBlockIndex& GetEnemyBlocks() const { return enemyBlocks_; }
  // The "script_event" blocks, for the event statements.
  const stg::FirstGenBlockIndex& GetEventBlocks() const { return eventBlocks_; }
  const NamedPendingShotList& GetPendingShots() const { return pending_; }
  const SourceRect& GetGraphicRect() const { return graphicRect_; }
  bool HasDrawBody() const { return drawStart_ != kNoPos; }
  bool Started() const { return started_; }

 private:
  bool IsBoss() const { return GetId() == 0; }
  // Registered statements, constants and value builtins (the interpreter checks the argument counts).
  static void Register(CScriptBase& script);
  // "@DrawLoop" and the statements, in the statement table's order.
  static void RegisterStatements(CScriptBase& script);
  // The file's text: the creator's shared source or the given text, else the path from disk or the registered packs, else the entry
  // of the path in the script pack. False when nothing could be read or loaded.
  bool Load();
  // The three scans for "script_shot", "script_enemy" and "script_event".
  void IndexBlocks();
  // Removes this enemy from the manager, the replay recording switched off first when asked; the
  // caller returns at once.
  void RemoveThis(bool stopRecording);
  void LivingFrame();
  // The boss's first frame at no life: the clear, the explosion, the capture, and the start of its
  // death sequence. False when the enemy is gone.
  void DieAsBoss();
  void StepDeathSequence();
  void CaptureSpellCard();
  // The boss's magic circle, lights, time and life bar.
  void DrawBossDisplay();
  void DrawMagicCircle();

  float barFill_ = 0.0f;
  double argument_;
  std::optional<std::string> text_;
  std::shared_ptr<const std::string> sharedText_;
  int32_t durable_ = 0;
  int32_t deathCountdown_ = 0;
  size_t mainBlock_;
  bool hasMainBlock_;  // a block range given, or "script_enemy_main" found while loading
  NamedPendingShotList pending_;
  stg::FirstGenBlockIndex shotBlocks_, enemyBlocks_, eventBlocks_;
  std::shared_ptr<stg::FirstGenShotSource> shotSource_;  // the text as the shot scripts it makes share it
  SourceRect graphicRect_;
  size_t drawStart_ = kNoPos;
  size_t drawEnd_ = kNoPos;
  stg::FirstGenDrawingState drawing_;
  std::vector<BossAura> auras_;
  bool started_ = false;  // the manager took it and called Start
};
