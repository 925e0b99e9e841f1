#pragma once
// What the four built-in player types share over the player base: their sprite sheet and life icon,
// two options that follow the player (closer in while focused), the shot volley started and chained
// by the shot key, the bomb key in the normal state, the dialogue state, and the drawing of the
// character, the slow marker, the options and the invincibility halo. Each type gives its numbers,
// its firing pattern and its two bombs.
#include <cstdint>
#include <memory>
#include <string>

#include "stg/player/builtin_player_texts.h"
#include "stg/player/player_base.h"
#include "stg/source_rect.h"

class CSTGBuiltinPlayer : public CSTGPlayerBase {
 public:
  // Side and owner of every shot a built-in player fires.
  static constexpr int32_t kShotOwner = 0x10000;

  struct Option {
    float x = 0.0f;
    float y = 0.0f;
    float spin = 0.0f;  // degrees
  };

  // The numbers of one type.
  struct Traits {
    int32_t type;            // 0, 1, 10 or 11
    const char* texture;     // the character's sheet, also its life icon
    int32_t rebirthFrames;
    int32_t bombs;
    float fastSpeed, slowSpeed;
    int32_t collectLineBelowTop;  // the item-collect line below the field's top
    int32_t volleyFrames;
    int32_t chainAfter;      // holding the shot key past this timer chains the next volley
    SourceRect optionRect;
    const char* cutInImage;
    bool slowDuringBomb;
    bool whiteMaterial;  // sets the device material to white before drawing
  };

  ~CSTGBuiltinPlayer() override;

  void Render() override;
  void UpdateNormal() override;
  void UpdateDialogue() override;
  void ResetPosition() override;

  int32_t GetType() const { return traits_.type; }
  const Traits& GetTraits() const { return traits_; }

  Option leftOption;
  Option rightOption;

 protected:
  explicit CSTGBuiltinPlayer(const Traits& traits);

  // The type's shots for the current shot timer (0 or more); focused while the slow key is pressed.
  virtual void Fire(bool focused) = 0;
  // Runs in every normal frame after the firing step, whether anything fired or not.
  virtual void AfterFiring() {}
  bool SlowedByBomb() const override;
  // The bomb under the running bomb's id (65538), then the player's cut-in (0x10000) with the spell
  // card's title and the character's cut-in picture. Nothing without an effect manager.
  template <class Bomb, class... Args>
  void StartBomb(BuiltinBomb which, Args&&... args) {
    if (!CanStartBomb()) return;
    AddBombAndCutIn(std::make_unique<Bomb>(std::forward<Args>(args)...), which);
  }

  // Hands a shot to the shot manager on the player's side (deleted when there is none).
  static void AddPlayerShot(class CSTGShotBase* shot);
  // A straight shot of "img\Shot.png" (CSTGShot001) handed to the shot manager.
  static void FireStraight(const SourceRect& rect, float x, float y, float speed, float angle, int32_t brightness,
                           double damage);
  // System sound 0, the volley's.
  static void PlayShotSound();

 private:
  static bool CanStartBomb();
  void AddBombAndCutIn(std::unique_ptr<class CSTGBombBase> bomb, BuiltinBomb which);
  void MoveOptions();
  void PlaceOptions();

  const Traits& traits_;
  const std::string sheetName_;  // the sheet's name, made once so that drawing looks it up without allocating
  bool ownsTexture_ = false;  // its own load made the sheet
};
