#pragma once
// The built-in spell-card background (task 1003): two tiling images over the play field, one
// scrolling steadily, the other drifting at random speeds and added on top, faded in over one
// second; then the stage background stops until this one ends.
#include "framework/app/mersenne_twister.h"
#include "framework/graphics/owned_texture.h"
#include "stg/background/background_base.h"
#include "stg/background/stage_background_takeover.h"

class CSTGBackGround_SpellCardDefault : public CSTGBackGroundBase {
 public:

  CSTGBackGround_SpellCardDefault();
  ~CSTGBackGround_SpellCardDefault() override = default;

  void Work() override;
  void Render() override;

  float GetOwnAlpha() const { return ownAlpha_; }
  float GetY1() const { return y1_; }
  float GetX2() const { return x2_; }
  float GetY2() const { return y2_; }
  float GetSpeedX() const { return speedX_; }
  float GetSpeedY() const { return speedY_; }

 private:
  // A speed of magnitude within [low, high] and a random sign.
  float DrawSpeed(double low, double high);
  // Image 2's drift on one axis: past one image size it starts again from 0 at a new speed.
  void Drift(float& position, float& speed);

  float ownAlpha_ = 0.0f;
  float x1_ = 0.0f, y1_ = 0.0f;
  float x2_ = 0.0f, y2_ = 0.0f;
  CMersenneTwister random_;
  float speedX_ = 0.0f, speedY_ = 0.0f;
  OwnedTexture image1_, image2_;
  stg::background::StageBackgroundTakeover takeover_;
};
