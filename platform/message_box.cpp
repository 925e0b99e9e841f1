#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/window.h"

namespace platform {
namespace {

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

// Headless the box answers with its first button, as if the user had accepted it.
int FirstButton(unsigned flags) { return (flags & 0xF) == MB_YESNO ? IDYES : IDOK; }

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

int ShowMessageBox(std::string_view captionUtf8, std::string_view textUtf8, unsigned flags) {
  if (Hook()) return Hook()(captionUtf8, textUtf8, flags);
  // Nothing on the way to a headless box allocates: it may report that memory ran out.
  if (IsHeadless()) {
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(captionUtf8.size()), captionUtf8.data(),
                 static_cast<int>(textUtf8.size()), textUtf8.data());
    std::fflush(stderr);
    return FirstButton(flags);
  }
  std::string caption(captionUtf8);
  std::string text(textUtf8);
  SDL_MessageBoxButtonData buttons[2];
  int count = 0;
  switch (flags & 0xF) {
    case MB_OKCANCEL:
      buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
      buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
      count = 2;
      break;
    case MB_YESNO:
      buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
      buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
      count = 2;
      break;
    default:
      buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
      count = 1;
      break;
  }
  SDL_MessageBoxData data{};
  data.flags = (flags & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = count;
  data.buttons = buttons;
  int pressed = 0;
  // The time the box waits for the user is no work of the program's (see WorkClockMs).
  const uint64_t shown = WorkClockMs();
  const int failed = SDL_ShowMessageBox(&data, &pressed);
  AddUserWaitMs(WorkClockMs() - shown);
  if (failed != 0) {
    // No box could be shown: the text must not be lost, and the run goes on as if it was accepted.
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return FirstButton(flags);
  }
  // Closing the box without a button counts as its escape button.
  if (pressed < 0) return count == 2 ? buttons[1].buttonid : IDOK;
  return pressed;
}

}  // namespace platform
