/*
 * Captures one drawn frame into a texture and draws it back darkened, so a menu can stop drawing
 * the stage and still show it.
 */
#include "stg/menu/screen_capture.h"

#include <algorithm>

#include "framework/graphics/clamped_colour_byte.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"

namespace stg::menu {

void ScreenCapture::Start(const char* name) {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics != nullptr && target_.CreateRenderTarget(name, 1024, 512)) graphics->SetUserRenderTarget(name);
}

CTexture* ScreenCapture::Get() const { return target_.Owns() ? target_.Get() : nullptr; }

void ScreenCapture::Draw(float brightness) const {
  CTexture* picture = Get();
  if (picture == nullptr) return;
  const uint32_t grey = ClampedColourByte(brightness);
  // Multiplying by 0x010101 copies the grey byte into all three colour channels: 0x80 gives
  // 0x808080.
  picture->DrawRotated(0, 0, 640, 480, 320, 240, 0.5f, 1, 1, 0, 0, 0, 0xFF000000 | grey * 0x010101, 0);
}

void RepaintFrameSoon() {
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBorderRepaintCounter(5);
}

// From 1.0 the floor is reached after about twelve calls.
float DarkenStep(float brightness) { return std::max(brightness - 0.05f, 0.4f); }

}  // namespace stg::menu
