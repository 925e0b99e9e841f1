#pragma once
// The drawing both dialogue generations share: the translucent text window at the bottom of the play
// field and the two text lines inside it. Each sets its own blend and filter, and puts back the text
// gradient and the field's clip.
#include <cstdint>

#include "stg/event/event_text_layout.h"

namespace stg::event {

// Where the window's rows start above the field's bottom, and its full height.
inline constexpr int32_t kWindowRise = 80;
inline constexpr int32_t kWindowFullHeight = 48;
// The text viewport's fixed width, whatever the field's.
inline constexpr int32_t kTextViewportWidth = 352;

// The window from the system sheet's (1, 25)-(127, 35) over (L+16, B-80)-(L+W-16, B-80+height) at
// 0xC0 alpha; nothing without the sheet.
void DrawEventWindow(int32_t height);
// Line one at (L+42, B-72) and, when given, line two at (L+42, B-53): 14-pixel bold text of face 0
// in the colour, each in the gradient of its code, clipped to the text viewport.
void DrawDialogueLines(const TextLine* first, const TextLine* second, uint32_t colour, int32_t codeBase);
// Alpha blending, no filtering and the text viewport (L+16, B-80, 352, 48) for the text inside the
// window.
void BeginWindowText();
// The viewport back to the play field.
void RestoreFieldClip();

}  // namespace stg::event
