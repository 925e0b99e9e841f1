#pragma once
// The player (task 1006): the state machine every player shares (normal play, dialogue, the
// death-bomb window, respawn, game over), movement from the virtual keys inside the play field, the
// body it registers with the collision registry, invincibility, lives and bombs with the bomb rules,
// the item-collect line and the debug keys. Shooting, the bombs themselves and drawing belong to the
// built-in players and player scripts that derive from it.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/task/task_ids.h"
#include "stg/char_base.h"
#include "stg/source_rect.h"

class CSTGPlayerBase : public CSTGCharBase {
 public:
  static constexpr int32_t kTaskId = kPlayerTaskId;
  enum State : int32_t { kNormal = 0, kGameOver = 1, kDialogue = 2, kRespawn = 3, kDeathBombWindow = 4 };
  // Virtual keys read here (PUSH and HOLD count as pressed).
  static constexpr int32_t kKeyLeft = 0, kKeyRight = 1, kKeyUp = 2, kKeyDown = 3;
  static constexpr int32_t kKeyShot = 8, kKeySlow = 9, kKeyBomb = 10;
  // Frames of invincibility after a hit, a respawn or a continue.
  static constexpr int32_t kRecoveryFrames = 120;
  // Frames of the respawn and of the game-over pause.
  static constexpr int32_t kRespawnFrames = 60;

  struct BodyCircle {
    float x, y, r;
  };

  // Defaults; lives from the stage scene's starting lives while a scene exists.
  CSTGPlayerBase();
  // Clears the player's slow-down request.
  ~CSTGPlayerBase() override;

  void Work() override;
  // A bullet or enemy shape hit the player's body (the collision pass calls it only while the
  // invincibility is below 1): a running border breaks instead; otherwise the death-bomb window opens.
  virtual void OnHit();
  // Base: clears the last-spell miss. The derived types move, shoot and bomb here.
  virtual void UpdateNormal();
  virtual void UpdateGameOver();
  virtual void UpdateDialogue() {}
  virtual void UpdateRespawn();
  virtual void UpdateDeathBombWindow();
  // Moves by the direction keys at the fast or slow speed, held inside the field's margins, and
  // collects every item while above the collect line.
  virtual void Move();
  // The bomb rules: nothing while bombs are forbidden or the boss is in its last spell; a running
  // border breaks instead (nothing when it is broken already); otherwise a bomb is spent on
  // CastSpell and, when that went through, the rate falls; both count a bomb and lose the bonus.
  virtual void UseBomb();
  virtual void SpellA() {}
  virtual void SpellB() {}
  // The continue menu's: lives and bombs back to their starting values, state normal, invincible.
  virtual void ResetForContinue();
  // Back to the start position in the normal state (every stage start).
  virtual void ResetPosition();
  // The same operation as ResetForContinue under the stage scene's name.
  void ResetForStage() { ResetForContinue(); }
  // A player script answers the cache key of its file (kept by ClearByteCodeCache); a built-in player
  // answers nothing.
  virtual std::string GetScriptCachePath() const { return {}; }

  // 0 clears; n at least the current value sets it (and the blink step); a smaller n is ignored.
  void SetInvincibility(int32_t n);
  // Registers this frame's body circles again (while the player task is suspended by a time stop).
  void RegisterExtraHitCircles();

  // The task parameter itself, so that the dialogue scripts' SetTaskParam (2 and back to 0) is the
  // player's state.
  int32_t& state = taskParam_;
  int32_t invincibility = 0;
  // How far beyond a bullet's hit radius the bullet grazes the player.
  double grazeRadius = 18.973665961010276;  // the square root of 360
  int32_t shotTimer = -1;  // frame of the current volley, -1 idle
  int32_t stateTimer = 0;  // frames left in the death-bomb window, respawn or game over
  int32_t rebirthFrames = 15;
  int32_t maxRebirthFrames = 15;
  int32_t rebirthFrameReduction = 3;
  int32_t initialBombs = 0;
  float slowFade = 0.0f;  // rises while the slow key is held; for drawing
  float turnCounter = 0.0f;
  int32_t forbidShot = 0;
  int32_t forbidBomb = 0;
  // 1 when a hit was forgiven because the boss was in its last spell.
  int32_t lastSpellMiss = 0;
  int32_t shotHeld = 0;     // the shot key was held during a volley
  int32_t bombRequest = 0;  // a player script asked for a bomb this frame
  std::vector<BodyCircle> bodyCircles;  // registered this frame
  int32_t direction = 0;  // 0 none, 1 left, 2 right: this frame's horizontal movement
  // Every item flies to the player while it is above this line (y less than it); point items are
  // worth the most when taken at or above it.
  int32_t itemCollectLine = 160;
  int32_t slow = 0;  // this frame's movement is slow
  float blinkStep = 0.0f;  // 1 / the invincibility length last set
  int32_t lives = 0;
  int32_t initialLives = 0;
  float bombs = 0.0f;
  float fastSpeed = 0.0f;  // pixels per frame
  float slowSpeed = 0.0f;
  // The life icon: a texture name and its rectangle.
  std::string lifeTexture;
  SourceRect lifeRect;

 protected:
  // The start position: the field's horizontal centre, y 400.
  void MoveToStartPosition();
  // The boss's last spell is running.
  static bool BossInLastSpell();
  // A bomb or spell-card object (effect 65538) is running.
  static bool BombRunning();
  // A virtual key's state (FREE without an input object), and whether it counts as pressed (PUSH or
  // HOLD).
  static int32_t KeyState(int32_t id);
  static bool KeyPressed(int32_t id);
  // The bomb itself: SpellA, or SpellB while the slow key is pressed, then the cut-in flash at the
  // player. False when the bomb went no further (nothing more of UseBomb happens).
  virtual bool CastSpell();
  // The state's update (the normal one first, then that of the state it left the player in); false
  // after the game-over update, which ends the frame's work.
  bool UpdateByState();
  // The slow marker's fade (rising while the slow key is held) and the turn counter.
  void StepSlowFadeAndTurn();
  // The debug keys I, U and F while the stage allows them and no replay plays.
  void RunDebugKeys();
  // The death-bomb window of the built-in rules with the bomb asked for by the caller's means; a
  // switch to respawn raises the invincibility only when asked.
  void StepDeathBombWindow(bool bombAsked, bool raiseInvincibilityOnRespawn);
  // Wears every enemy bullet down by n (without a shot manager nothing).
  static void DamageEnemyShots(int32_t n);
  static void LoseSpellCardBonus();
  // The border (effect 65539) is running.
  static bool BorderRunning();
  // Move is slow for this frame although the slow key is not pressed (some built-in types during
  // their bomb).
  virtual bool SlowedByBomb() const { return false; }
};
