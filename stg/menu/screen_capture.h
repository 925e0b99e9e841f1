#pragma once
// The still picture the stage menus show: the next frame drawn is captured whole into a render
// target of the menu's own (1024 x 512, holding the 640 x 480 screen), which the menu then draws
// back. A name already in use (a script's target) is left alone: no capture and no picture.
#include <cstdint>

#include "framework/graphics/owned_texture.h"

class CTexture;

namespace stg::menu {

class ScreenCapture {
 public:
  // Makes the target when the name is free and has the next frame drawn into it.
  void Start(const char* name);
  // The captured screen at the grey level (0..1), centred, 1:1, over the whole screen.
  void Draw(float brightness) const;
  // Deletes the target when this capture made it.
  void End() { target_.Release(); }
  // The capture when this menu made it, else null.
  CTexture* Get() const;

 private:
  OwnedTexture target_;
};

// The frame around the play field is repainted for the next five frames.
void RepaintFrameSoon();
// The brightness after one frame of darkening: 0.05 less, never below 0.4.
float DarkenStep(float brightness);

}  // namespace stg::menu
