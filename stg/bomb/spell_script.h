#pragma once
// A spell card written by a player script: a `script_spell NAME { ... }` block of the player's file,
// compiled with the spell table when the player loads and started by the player's UseSpellCard. It
// is the running bomb (a CSTGBombBase under the effect id 65538) and a script object at once: its top
// level runs when it is made, its first work runs "Initialize" and then "MainLoop", every later work
// "MainLoop", and its destruction "Finalize". It moves the player, registers damage circles, makes
// spell-side bullets, lasers, effect and spell objects and the player's cut-in, and ends itself with
// End. While it lives the stage and spell-card backgrounds are dimmed.
//
// A compile or run-time error shows its box and removes the spell at its next work; the play goes on.
// The spell removes exactly itself, so a second spell started meanwhile is left alone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/script_value.h"
#include "script/script_vosk_base.h"
#include "stg/builtin/script_objects.h"
#include "stg/effect/bomb_base.h"

class CSTGPlayerBase;

// What a spell is made from: the player's paths and file text, the block's record and the argument.
struct SpellScriptRecord {
  std::string scriptPath;  // the player's script path (captions, GetCurrentScriptDirectory)
  std::string cachePath;   // the player's registered path
  std::shared_ptr<const std::string> fileText;
  std::shared_ptr<const std::string> blockText;
  std::shared_ptr<script::script_engine> engine;
  int32_t lineOffset = 0;
  script::script_value argument;  // shared with the caller; may be empty
};

class CSTGSpellScriptVosk : public CSTGBombBase, public CSTGScriptVoskBase {
 public:
  // The owner of the spell's shot objects, and the side of everything it makes.
  static constexpr int32_t kShotOwner = 0x10000;
  static constexpr int32_t kSide = 2;

  explicit CSTGSpellScriptVosk(SpellScriptRecord record);
  // The backgrounds brightened, "Finalize" (unless the spell erred), the machine ended; then the
  // effects it made and the player's cut-in go with the bases.
  ~CSTGSpellScriptVosk() override;

  void Work() override;
  void Render() override {}

  // The rows of the spell table.
  int32_t CreateObject(int32_t kind);
  void DeleteObject(int32_t id);
  // End: gone at the next work; the player's cut-in ends now.
  void EndSpell();
  void AddDamageCircle(float x, float y, float r, double damage, bool hitsBullets) const;
  const script::script_value& GetArgument() const { return argument_; }
  bool IsEnded() const { return endFlag_ != 0; }
  script::script_machine* GetMachine() const { return machine_.get(); }

  // For tests and fuzzing: every routine of every spell stops after this many instructions (0: none).
  static void SetStepLimitForTesting(uint64_t steps);

 private:
  void SetBackgroundsDark(int32_t on);
  bool Call(const char* routine);

  int32_t endFlag_ = 0;
  script::script_value argument_;
};
