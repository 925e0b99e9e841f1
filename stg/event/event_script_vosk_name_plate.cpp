/*
 * Fades a name plate in and out and draws it above the text window. SetImage or SetText chooses
 * what Render shows, and neither touches the fade. Work derives alpha from the frame counter, and
 * Close restarts that counter for the way out. Render uses the alpha that the last Work left, so a
 * new plate is invisible until Work has run a few times.
 */
#include "stg/event/event_script_vosk_name_plate.h"

#include <algorithm>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "stg/builtin_images.h"
#include "stg/event/event_window.h"
#include "stg/play_field.h"

namespace {

// The last alpha drawn is 255 - 4 * 59 = 19; at counter 60 Work returns false and the dialogue
// drops the plate before drawing.
constexpr int32_t kClosingFrames = 60;

}  // namespace

CSTGEventScriptVosk::NamePlate::NamePlate(int32_t side) : side(side) {}

void CSTGEventScriptVosk::NamePlate::SetImage(std::string name) {
  kind = 1;
  textureName = std::move(name);
}

void CSTGEventScriptVosk::NamePlate::SetText(const std::string& upper, const std::string& lower) {
  kind = 0;
  CTextRenderer* text = GetTextRenderer();
  // Without a renderer the earlier line textures stay as they were.
  if (text == nullptr) return;
  upperText = text->RenderToTexture(upper, 14, 1, 1, 0, 0);
  lowerText = text->RenderToTexture(lower, 20, 1, 1, 0, 0);
}

void CSTGEventScriptVosk::NamePlate::Close() {
  // The fade-out counts from zero again, so closing a half-faded plate first jumps to alpha 255,
  // and a second Close restarts the fade.
  counter = 0;
  closing = 1;
}

bool CSTGEventScriptVosk::NamePlate::Work() {
  const int32_t c = counter;
  if (closing == 0) {
    // Counter 63 gives 252, and from 64 on the cap holds it at 255.
    alpha = std::min(4 * c, 255);
  } else {
    alpha = std::max(255 - 4 * c, 0);
    if (c == kClosingFrames) return false;
  }
  ++counter;
  return true;
}

void CSTGEventScriptVosk::NamePlate::Render() const {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  if (graphics == nullptr || textures == nullptr) return;
  const stg::PlayField f = stg::GetPlayField();
  const int32_t bottom = f.top + f.height;
  const int32_t fieldRight = f.left + f.width;
  const uint32_t colour = (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu;
  graphics->SetTextureFilter(kFilterPoint);
  graphics->SetBlendMode(kBlendAlpha);
  // The picture of a texture with its bottom on the row, `inset` pixels in from the side. A text's
  // texture is the power of two above the text, so the picture is its image size, not the texture's:
  // placed by the texture, a line would float above its row by the texture's spare rows.
  struct Placed {
    int32_t left, top, right, bottom;
  };
  auto place = [&](const CTexture& t, int32_t inset, int32_t row) {
    const int32_t w = t.GetImageWidth();
    const int32_t h = t.GetImageHeight();
    // The right side is measured from the picture's right edge: with fieldRight 416, inset 32 and
    // width 100, l is 284 and the picture ends at 384.
    const int32_t l = side == kLeft ? f.left + inset : fieldRight - inset - w;
    return Placed{l, row - h, l + w, row};
  };
  auto draw = [&](CTexture& t, const Placed& p, uint32_t c) {
    t.DrawRect(0, 0, t.GetImageWidth(), t.GetImageHeight(), p.left, p.top, p.right, p.bottom, c, 0xFFFFFFu);
  };
  if (kind == 1) {
    const std::shared_ptr<CTexture> image = textures->GetTextureHandle(textureName).lock();
    if (image) draw(*image, place(*image, 32, bottom - 94), colour);
    return;
  }
  // Both lines are needed, since the backing is sized from the two together.
  if (!upperText || !lowerText) return;
  const Placed lower = place(*lowerText, 48, bottom - 94);
  const Placed upper = place(*upperText, 32, bottom - 114);
  if (CTexture* sheet = textures->FindTexture(stg::kSystemImage)) {
    // The backing keeps three quarters of the plate's alpha, 191 at full, so it fades along with
    // the text.
    const uint32_t backing = (static_cast<uint32_t>(alpha * 3 / 4) << 24) | 0xFFFFFFu;
    // Spans both lines with a 4 pixel margin, and is drawn first so that the text lies over it.
    sheet->DrawRect(1, 24, 126, 34, std::min(lower.left, upper.left) - 4, upper.top - 4,
                    std::max(lower.right, upper.right) + 4, lower.bottom + 4, backing, 0xFFFFFFu);
  }
  draw(*lowerText, lower, colour);
  draw(*upperText, upper, colour);
}
