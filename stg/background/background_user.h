#pragma once
// A script's own stage background (task 1002, "#BackGround[User(image, x, y)]"): its image drawn
// over the play field, scrolling by the given speeds and wrapping at the image's size.
#include <string>

#include "framework/graphics/owned_texture.h"
#include "stg/background/background_base.h"

class CSTGBackGround_User : public CSTGBackGroundBase {
 public:
  // The image is a path from the script; one that leaves the program directory loads nothing.
  CSTGBackGround_User(const std::string& image, float speedX, float speedY);
  ~CSTGBackGround_User() override = default;

  void Work() override;
  void Render() override;
  // The fade rate, not the light: -0.1 on, +0.1 off.
  void SetDark(int32_t on) override;

  float GetScrollX() const { return scrollX_; }
  float GetScrollY() const { return scrollY_; }
  float GetFadeRate() const { return fadeRate_; }

 private:
  OwnedTexture texture_;
  float scrollX_ = 0.0f, scrollY_ = 0.0f;
  float wrapWidth_ = 0.0f, wrapHeight_ = 0.0f;
  float speedX_, speedY_;
  float fadeRate_ = 0.0f;
};
