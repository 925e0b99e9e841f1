#pragma once
// What the stage scene reads and writes of the player (task 1006) beyond its position: its state,
// lives and bombs, the bomb-forbidden flag, the life icon the score board draws, and the two resets
// of a stage start. The built-in players and player scripts derive from it.
#include <cstdint>
#include <string>

#include "stg/char_base.h"
#include "stg/source_rect.h"

class CSTGPlayerBase : public CSTGCharBase {
 public:
  // Lives and bombs back to their starting values, state normal, invincible for a while.
  virtual void ResetForStage() {}
  // Back to the start position.
  virtual void ResetPosition() {}
  // A player script answers the cache key of its file (kept by ClearByteCodeCache); a built-in player
  // answers nothing.
  virtual std::string GetScriptCachePath() const { return {}; }

  int32_t state = 0;  // 0 normal, 1 game over, 2 bombing, 3 respawn, 4 death-bomb window
  int32_t invincibility = 0;
  int32_t lives = 0;
  float bombs = 0.0f;
  int32_t forbidBomb = 0;
  // The life icon: a texture name and its rectangle.
  std::string lifeTexture;
  SourceRect lifeRect;
};
