#pragma once
// Base of the running bomb: the built-in players' bombs and the player's spell-card script object.
// It lives in the effect manager under the fixed id CSTGTaskEffect::kBombId (65538) while it runs;
// the rest of the play tests for a bomb by looking that id up.
//
// Construction leaves every field as a bomb starts: alpha 255, the collision and auto-delete bytes
// 1, kind 5, work and render layer 3, speed and angle 0, frame counter 0, no delete request and the
// cut-in hold flag 0. Work and Render do nothing here. A derived bomb's constructor then loads its
// image, dims the backgrounds and makes the player invincible with the helpers below.
//
// Destruction, after the derived bomb's own destructor: the image is deleted (when the bomb's load
// made it), the backgrounds it dimmed are brightened again (those that exist then), and the player's
// cut-in (the first effect under CSTGTaskEffect::kPlayerCutInId) ends, so a cut-in still holding the
// game releases it; then, as every effect, the id-table entry is cleared.
#include <cstdint>
#include <string>
#include <vector>

#include "stg/effect/effect_base.h"
#include "stg/effect/owned_texture.h"

class CSTGBombBase : public CSTGEffectBase {
 public:
  CSTGBombBase() = default;
  ~CSTGBombBase() override;

  void Work() override {}
  void Render() override {}

  // 1 while the player's cut-in holds the game (its first 48 frames): the cut-in sets and clears
  // it; the magic circle does not move while it is set. The bombs themselves never read it.
  int32_t cutInHold = 0;

 protected:
  // Loads the image (colour key 0xFF000000, A8R8G8B8) for the bomb's lifetime.
  void LoadBombImage(const std::string& path);
  // Dims the background task of the id (CSTGBackGroundBase::SetDark (1)) when it exists; the bomb's
  // end brightens that task again (SetDark (0)) when it exists then.
  void DimBackground(int32_t taskId);
  // SetDark (on) on the background task of the id, when it exists.
  static void SetBackgroundDark(int32_t taskId, int32_t on);
  // The player (when there is one) is invincible for at least the frames.
  static void MakePlayerInvincible(int32_t frames);

 private:
  stg::OwnedTexture image_;
  std::vector<int32_t> dimmed_;
};
