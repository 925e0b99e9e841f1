/*
 * Draws the dialogue window and its text at positions measured up from the play field's bottom
 * edge. DrawDialogueLines sets up clipping through BeginWindowText, draws each line in its own
 * gradient, then restores gradient and clip. The viewport is shared state, so a caller that uses
 * BeginWindowText itself must follow it with RestoreFieldClip.
 */
#include "stg/event/event_window.h"

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "stg/builtin_images.h"
#include "stg/play_field.h"
#include "stg/stage/stg_system.h"

namespace stg::event {

void DrawEventWindow(int32_t height) {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  if (graphics == nullptr || textures == nullptr) return;
  CTexture* sheet = textures->FindTexture(stg::kSystemImage);
  if (sheet == nullptr) return;
  const PlayField f = GetPlayField();
  const int32_t bottom = f.top + f.height;
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterLinear);
  sheet->DrawRect(1, 25, 127, 35, f.left + 16, bottom - kWindowRise, f.left + f.width - 16,
                  bottom - kWindowRise + height, 0xC0FFFFFFu, 0xFFFFFFu);
}

void DrawDialogueLines(const TextLine* first, const TextLine* second, uint32_t colour, int32_t codeBase) {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextRenderer* text = GetTextRenderer();
  if (graphics == nullptr || text == nullptr) return;
  const PlayField f = GetPlayField();
  const int32_t bottom = f.top + f.height;
  BeginWindowText();
  const TextLine* lines[2] = {first, second};
  const int32_t rows[2] = {bottom - 72, bottom - 53};
  for (int i = 0; i < 2; ++i) {
    // Either line may be null, as the second is when a page holds a single line.
    if (lines[i] == nullptr) continue;
    // Set before each draw, since the two lines can have different colour codes.
    SetTextColorCode(lines[i]->code, codeBase);
    text->DrawText(lines[i]->text, f.left + 42, rows[i], 14, colour, 0, 1, 0, 0);
  }
  RestoreTextColor();
  RestoreFieldClip();
}

void BeginWindowText() {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  const PlayField f = GetPlayField();
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterPoint);
  // The first text row starts 8 pixels below this top edge and the second 27; at 14 pixels high,
  // the second ends at 41 of the 48.
  graphics->SetViewport(f.left + 16, f.top + f.height - kWindowRise, kTextViewportWidth, kWindowFullHeight);
}

void RestoreFieldClip() {
  // The stage system takes precedence while it exists; the viewport is set directly only without
  // it.
  if (CSTGSystem* scene = GetSTGSystem()) {
    scene->SetClip(0);
    return;
  }
  if (CDirectGraphics* graphics = GetDirectGraphics()) {
    const PlayField f = GetPlayField();
    graphics->SetViewport(f.left, f.top, f.width, f.height);
  }
}

}  // namespace stg::event
