#pragma once
// A bullet driven by a "script_shot" block of a first-generation script file: at once the block's
// interpreter and an enemy-side shot the shot manager owns. Its "@MainLoop" runs one step every
// frame and the shot then moves (by speed and angle or a movement program); it draws through its
// "@DrawLoop", or from "img\EnemyChar.png" without one; its "@Finalize" runs when it goes.
//
// It collides only through the circles its script registers each frame (SetCollisionB,
// SetCollisionBDefault). It is never removed for leaving the field: its script ends it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "script/firstgen/game_script_base.h"
#include "stg/shot/firstgen_block_index.h"
#include "stg/shot/firstgen_drawing_state.h"
#include "stg/shot/firstgen_shot_source.h"
#include "stg/shot/pending_shot_list.h"
#include "stg/shot/script_shot_movement.h"
#include "stg/shot/shot_type01.h"

class CSTGShotScript : public CTScriptBase, public CSTGShotType01 {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this); }
  // `text` is the whole comment-free source of the file; the block runs from the byte after its
  // name to the byte after its closing brace. The script's "@Initialize" runs here.
  CSTGShotScript(std::string_view text, int32_t blockStart, int32_t blockEnd, float x, float y, float speed,
                 float angle, int32_t delay, double argument);
  // The same from the shared source of the creating script, whose text passed its checks already.
  CSTGShotScript(std::shared_ptr<stg::FirstGenShotSource> source, int32_t blockStart, int32_t blockEnd, float x,
                 float y, float speed, float angle, int32_t delay, double argument);
  // "@Finalize" when the shot was added to the shot manager and its script has not failed; then the
  // unfired programs are destroyed.
  ~CSTGShotScript() override;

  int32_t CallStatement(CallRecord record) override;
  double CallFunction(CallRecord record) override;

  void Work() override;
  void Render() override;
  int32_t UpdateDeletion() override;

  double GetArgument() const { return argument_; }
  const stg::FirstGenBlockIndex& GetShotBlocks() const;
  const NamedPendingShotList& GetPendingShots() const { return pending_; }
  const ScriptShotMovement& GetMovement() const { return movement_; }
  const stg::FirstGenDrawingState& GetDrawingState() const { return drawing_; }
  bool HasDrawBody() const { return drawStart_ != kNoPos; }

 private:
  // The fields and names both constructors set.
  CSTGShotScript(int32_t blockStart, int32_t blockEnd, float x, float y, float speed, float angle, int32_t delay,
                 double argument);
  // Loads the block from the shared source: its kept load when there is one, else a load that is kept
  // when it showed no message. False when it failed.
  bool LoadShared();
  // After the load: the repeated-block messages, "@Initialize", and the draw body.
  void Initialize();
  // Registered statements, constants and value builtins (the interpreter checks the argument counts).
  static void Register(CScriptBase& script);
  // The stage scene's main script path, shown in error captions.
  static std::string CaptionPath();
  // DrawGraphicDefault: one sprite into the shot manager's built-in batches.
  void DrawDefault();
  // Without a draw body: "img\EnemyChar.png" at the shot's rectangle.
  void DrawEnemyChar();
  // Removes this shot from the shot manager; the caller returns at once.
  void RemoveThis() { RemoveSelf(); }

  int32_t blockOffset_;
  NamedPendingShotList pending_;
  std::shared_ptr<stg::FirstGenShotSource> shotSource_;
  double argument_;
  ScriptShotMovement movement_;
  size_t drawStart_ = kNoPos;
  size_t drawEnd_ = kNoPos;
  stg::FirstGenDrawingState drawing_;
};
