#pragma once
// Message boxes. Caption and text are UTF-8 (convert system-code-page parts with SystemToUtf8 first).
// With a display, SDL's message box; headless (no display, offscreen or dummy video driver) the caption
// and text go to standard error and the call answers as if OK was pressed. Never blocks a headless run.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum MessageBoxFlags : unsigned { MB_OK = 0, MB_OKCANCEL = 1, MB_YESNO = 4, MB_ICONERROR = 0x10 };
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

int ShowMessageBox(std::string_view captionUtf8, std::string_view textUtf8, unsigned flags = MB_OK);

// Tests observe message boxes: while a hook is installed every box goes to it instead (and its result
// is returned). Pass an empty function to remove it.
using MessageBoxHook = std::function<int(std::string_view caption, std::string_view text, unsigned flags)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform
