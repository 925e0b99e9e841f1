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
  // A bullet or enemy shape hit the player's body (the collision pass calls it only while the
  // invincibility is below 1). The built-in players and player scripts lose a life here.
  virtual void OnHit() {}

  int32_t state = 0;  // 0 normal, 1 game over, 2 bombing, 3 respawn, 4 death-bomb window
  int32_t invincibility = 0;
  // How far beyond a bullet's hit radius the bullet grazes the player.
  double grazeRadius = 18.973665961010276;  // the square root of 360
  int32_t lives = 0;
  float bombs = 0.0f;
  int32_t forbidBomb = 0;
  // Every item flies to the player while it is above this line (y less than it); point items are
  // worth the most when taken at or above it.
  int32_t itemCollectLine = 160;
  // The life icon: a texture name and its rectangle.
  std::string lifeTexture;
  SourceRect lifeRect;
};
