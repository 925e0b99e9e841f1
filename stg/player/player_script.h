#pragma once
// A player written as a script (task 1006): the `script_player_main` block of a player file, compiled
// with the player table, joined with the player base's state machine and movement. Its events:
// "Initialize" once at the end of construction, "MainLoop" every frame in the normal and dialogue
// states, "Missed" in game over, respawn and the death-bomb window, "SpellCard" when a bomb is used,
// "DrawLoop" on every drawn frame in the normal and dialogue states, "Finalize" when it is deleted.
// It registers no body of its own: its script calls SetIntersectionCircle each frame to be hit.
//
// The file's `script_spell NAME { ... }` blocks are compiled with the spell table at construction and
// kept with the main block in the play's compiled-script cache under the file's cache key (its path,
// or the archive and entry for a file read from a pack archive); UseSpellCard starts one of them.
//
// Any load, compile or run-time error shows its box and sets the error flag; the player's next work
// returns the scene to the script list. An error in an event ends that frame's work at once.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "script/script_value.h"
#include "script/script_vosk_base.h"
#include "stg/player/player_base.h"

class CSTGPlayerScriptVosk : public CSTGPlayerBase, public CSTGScriptVoskBase {
 public:
  // The owner of the player's shots.
  static constexpr int32_t kShotOwner = 0x10000;

  // `path`: the program directory followed by the player file (the stage start confines it).
  explicit CSTGPlayerScriptVosk(const std::string& path);
  // "Finalize" unless the script erred or a retry tears the stage down.
  ~CSTGPlayerScriptVosk() override;

  void Work() override;
  void Render() override;
  void UpdateNormal() override;
  void UpdateGameOver() override;
  void UpdateDialogue() override;
  void UpdateRespawn() override;
  void UpdateDeathBombWindow() override;
  void ResetPosition() override;
  std::string GetScriptCachePath() const override { return cachePath_; }

  // The rows of the player table.
  int32_t CreateObject(int32_t kind);
  void DeleteObject(int32_t id);
  // A player shot (CSTGPlayerShot01) at (trunc(x), y); -1 outside the normal state or under a shot ban.
  int32_t CreatePlayerShot(double x, float y, float speed, float angle, double damage, int32_t penetration,
                           int32_t graphic);
  // A body circle for this frame, while not invincible in the normal state.
  void AddIntersectionCircle(float x, float y, float r);
  // The spell block of that name started under the bomb's id: 65538; -1 when nothing was started
  // (no effect manager or no cache entry: quietly; no spell of that name: the machine's error).
  int32_t UseSpellCard(const std::string& name, const script::script_value& argument);
  bool AutomaticEffect() const { return automaticEffect_ != 0; }
  void SetAutomaticEffect(bool on) { automaticEffect_ = on ? 1 : 0; }
  bool HasErrorFlag() const { return errorFlag_ != 0; }
  script::script_machine* GetMachine() const { return machine_.get(); }

  // For tests and fuzzing: every event of every player script stops after this many instructions
  // (0: no limit).
  static void SetStepLimitForTesting(uint64_t steps);

  std::array<int32_t, 4> graphicRect{};  // left, top, right, bottom, for DrawGraphic

 protected:
  bool CastSpell() override;

 private:
  // Reads, expands and compiles; enters the file in the cache with its spell blocks. False with the
  // error flag set (the box shown).
  bool Load(const std::string& path);
  bool ReadFile(const std::string& path);
  // The event when the script defines it; false after a run-time error (shown, error flag set).
  bool Call(const char* event);

  int32_t automaticEffect_ = 1;
};
