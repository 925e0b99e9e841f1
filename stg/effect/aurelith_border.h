#pragma once
// The border (Aurelith), fixed effect 65539: a ring around the player for a number of frames. While
// it runs every item flies to the player and the stage background is dimmed (it is never undimmed
// from here: the backgrounds restore themselves once neither the bomb nor the border exists). It
// shrinks as its time runs out and lives duration + 1 frames. A hit or a bomb of the player breaks
// it (Break): for 60 frames more it widens by 26 pixels a frame and turns every enemy bullet inside
// it into an item.
//
// Made by the builtins that start a border, only while none exists:
//   effects->AddEffect(std::make_unique<CSTGAurelith>(frames), CSTGTaskEffect::kBorderId);
#include <cstdint>

#include "stg/effect/border_effect.h"

class CSTGAurelith : public stg::BorderEffect {
 public:
  // Frames the broken border widens for.
  static constexpr int32_t kBrokenFrames = 60;

  // Starts at the player (when one exists), dims the stage background and plays its sound.
  explicit CSTGAurelith(int32_t duration);

  void Work() override;
  void Render() override;

  bool IsBroken() const override { return broken != 0; }
  // Broken for kBrokenFrames more frames, with its sound.
  void Break() override;
  // The frames left: 0 once broken.
  int32_t GetTime() const { return broken != 0 ? 0 : timer; }

  int32_t timer;
  float step;  // the scale lost per frame: 1 / duration (0 for a duration of 0 or less)
  float fade = 255.0f;
  int32_t broken = 0;
  float radius = 0.0f;  // the broken ring's reach
  float scale = 1.0f;
  float rotation = 0.0f;  // degrees
};
