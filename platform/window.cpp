/*
 * Gives the program Win32-style windows, messages and a message queue on top of SDL. PeekMessage
 * pumps SDL's events, TranslateEvent turns them into entries of g_queue, and the caller's loop
 * hands each message to TranslateMessage and DispatchMessage, which reaches the window's procedure
 * through SendMessage. PostMessage queues, while SendMessage calls the procedure at once. A handle
 * is a pointer listed in g_windows, and functions look it up there before reading the window, so a
 * destroyed window's handle gets an empty answer. The shared state has no lock, so calls must come
 * from one thread.
 */
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/sdl_window.h"

namespace platform {

// One window's record, owned by g_windows from the end of Create until DestroyWindow deletes it.
// Without a display `sdl` stays null and the record still has a title, properties and messages.
struct Window {
  SDL_Window* sdl = nullptr;
  uint32_t sdlId = 0;
  // Kept in the system code page; SDL is given a UTF-8 conversion.
  std::string title;
  WNDPROC procedure = nullptr;
  WNDPROC dialogProcedure = nullptr;
  // The transparent comparison lets find take a string_view without building a string. The values
  // are the callers' pointers and are not freed with the window.
  std::map<std::string, void*, std::less<>> properties;
  // The created client size sets the shape KeepAspect and Maximise hold to, the size restored
  // after full screen, and the size reported without a display.
  int createWidth = 0;
  int createHeight = 0;
  // Set while WM_DESTROY is being handled, so a nested DestroyWindow returns at once.
  bool destroying = false;
  bool focused = false;
  // Maximising is done by us (at the size WM_GETMINMAXINFO answers) so the picture keeps its shape;
  // the size before it is kept so the next maximise request restores it.
  bool zoomed = false;
  int normalWidth = 0;
  int normalHeight = 0;
  WindowIcon icon;
};

namespace {

std::vector<Window*> g_windows;  // live windows in creation order
std::deque<Msg> g_queue;
bool g_quitPending = false;
int g_quitCode = 0;
// Starts true, so the first window to gain focus brings no WM_ACTIVATEAPP.
bool g_appActive = true;
std::vector<std::pair<EventObserver, void*>> g_observers;
std::vector<std::pair<IdleHandler, void*>> g_idleHandlers;

// Compares pointers without reading through them, so it can be asked about a handle whose window
// has been deleted.
bool Alive(HWND window) {
  return window && std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end();
}

Window* FromSdlId(uint32_t id) {
  for (Window* w : g_windows) {
    if (w->sdl && w->sdlId == id) return w;
  }
  return nullptr;
}

// Keyboard and mouse events name their window. One whose window is unknown (gone since, or none at
// all) is dropped: a key released in a window that has just closed must not reach another window.
Window* TargetOf(uint32_t id) { return FromSdlId(id); }

// The window procedure given to dialogs. It looks up the dialog procedure at each call, so a
// change by SetDialogProc takes effect with the next message.
LRESULT DialogWindowProc(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam) {
  return window->dialogProcedure ? window->dialogProcedure(window, message, wparam, lparam) : 0;
}

// Returns 0 for a key without a mapping, which TranslateEvent drops. The ranges rely on SDL's
// codes being consecutive: SDLK_KP_3 gives VK_NUMPAD0 + 3. SDL places keypad 0 after 9, so it has
// a case of its own.
uint32_t VirtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<uint32_t>(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<uint32_t>(key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<uint32_t>(key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<uint32_t>(key - SDLK_KP_1);
  switch (key) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
  }
}

// The character TranslateMessage makes of a key, 0 for keys without one.
unsigned CharacterOf(uint32_t vk, bool shift) {
  // A letter's virtual key is its capital, so 'P' without Shift becomes 'p'. Caps Lock plays no
  // part, and a digit with Shift yields no character.
  if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk - 'A' + 'a';
  if (vk >= '0' && vk <= '9' && !shift) return vk;
  switch (vk) {
    case VK_BACK: case VK_TAB: case VK_RETURN: case VK_ESCAPE: case VK_SPACE: return vk;
    default: return 0;
  }
}

// Ignores a null window, which is how events for an unknown window are dropped after TargetOf.
// Callers pass a live window or null.
void Post(Window* window, uint32_t message, WPARAM wparam, LPARAM lparam) {
  if (window) g_queue.push_back(Msg{window, message, wparam, lparam});
}

bool IsFullScreen(const Window* w) { return (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_FULLSCREEN) != 0; }

// Window managers may hand the window any size; keep the shape it was created with.
void KeepAspect(Window* w, int width, int height) {
  if (w->createWidth <= 0 || w->createHeight <= 0 || width <= 0) return;
  // The width rules and the height follows: a window created at 800x600 and resized to 1000x700
  // gets 1000 * 600 / 800 = 750. A height that already fits sets nothing, so the correction
  // settles. The product is taken in 64 bits to avoid overflow.
  int wanted = static_cast<int>(static_cast<int64_t>(width) * w->createHeight / w->createWidth);
  if (wanted != height && wanted > 0) SDL_SetWindowSize(w->sdl, width, wanted);
}

// Answers a maximise request with a size of our own, centred in the display's work area, or undoes
// the previous one.
void Maximise(Window* w) {
  // The window manager's own maximised state is given up first, so that the size set below can
  // apply.
  SDL_RestoreWindow(w->sdl);
  int display = SDL_GetWindowDisplayIndex(w->sdl);
  SDL_Rect area{0, 0, 0, 0};
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0) return;
  if (w->zoomed) {  // a second maximise request while maximised gives the normal size back
    w->zoomed = false;
    SDL_SetWindowSize(w->sdl, w->normalWidth, w->normalHeight);
    SDL_SetWindowPosition(w->sdl, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    return;
  }
  // The default is the largest size of the window's own shape in the work area; the handler may say.
  MinMaxInfo info{};
  info.maxSizeX = area.w;
  info.maxSizeY = area.h;
  if (w->createWidth > 0 && w->createHeight > 0) {
    // c is the width that goes with the full work area height. For an 800x600 window in a
    // 1920x1040 area it is 1386, so the size is 1386x1040. In a 1000x1040 area 1386 does not fit,
    // so the width stays 1000 and the height becomes 750.
    int64_t c = static_cast<int64_t>(area.h) * w->createWidth / w->createHeight;
    if (c < area.w) {
      info.maxSizeX = static_cast<int>(c);
    } else {
      info.maxSizeY = static_cast<int>(static_cast<int64_t>(area.w) * w->createHeight / w->createWidth);
    }
  }
  info.maxPositionX = area.x;
  info.maxPositionY = area.y;
  info.minTrackX = 1;
  info.minTrackY = 1;
  info.maxTrackX = area.w;
  info.maxTrackY = area.h;
  // Sent, not posted: the procedure changes `info` in place before the next line reads it.
  SendMessage(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // Of the answer only the maximum size is used, held within the work area; the position and the
  // tracking limits are not read back. The area was checked to be positive, so the clamp bounds
  // are in order.
  int width = std::clamp(info.maxSizeX, 1, area.w);
  int height = std::clamp(info.maxSizeY, 1, area.h);
  // The normal size must be read before the window is enlarged, or the next request would restore
  // the large size.
  SDL_GetWindowSize(w->sdl, &w->normalWidth, &w->normalHeight);
  // The size events that follow are translated with this flag set, so WM_SIZE carries 2 and
  // KeepAspect does not interfere.
  w->zoomed = true;
  SDL_SetWindowSize(w->sdl, width, height);
  // A width of 1386 in an area 1920 wide leaves 534, so the window starts 267 pixels from the
  // area's left edge.
  SDL_SetWindowPosition(w->sdl, area.x + (area.w - width) / 2, area.y + (area.h - height) / 2);
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
  Window* w = FromSdlId(e.windowID);
  if (!w) return;
  switch (e.event) {
    // Focus is just recorded here; PumpEvents judges activation once all waiting events are read.
    case SDL_WINDOWEVENT_FOCUS_GAINED: w->focused = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: w->focused = false; break;
    case SDL_WINDOWEVENT_EXPOSED: {
      // At most one expose per window waits in the queue, so a burst of them leads to one repaint.
      bool queued = std::any_of(g_queue.begin(), g_queue.end(),
                                [w](const Msg& m) { return m.window == w && m.message == WM_PAINT; });
      if (!queued) Post(w, WM_PAINT, 0, 0);
      break;
    }
    case SDL_WINDOWEVENT_CLOSE: Post(w, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_MOVED: Post(w, WM_MOVE, 0, MakeLParam(e.data1, e.data2)); break;
    // SDL sends SIZE_CHANGED for size changes of either origin, but RESIZED for those from
    // outside. The program's own resizing therefore gives WM_SIZE without a call of KeepAspect.
    case SDL_WINDOWEVENT_SIZE_CHANGED: Post(w, WM_SIZE, w->zoomed ? 2 : 0, MakeLParam(e.data1, e.data2)); break;
    case SDL_WINDOWEVENT_RESIZED:
      if (!w->zoomed && !IsFullScreen(w)) KeepAspect(w, e.data1, e.data2);
      break;
    case SDL_WINDOWEVENT_MINIMIZED: Post(w, WM_SIZE, 1, 0); break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      // Some window managers report a full-screen window as maximised; that is no request of the user.
      if (!IsFullScreen(w)) Maximise(w);
      break;
    default: break;
  }
}

void TranslateEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Held keys repeat nothing: every key handler here is a one-shot action (P pauses once per press).
      if (e.key.repeat) break;
      uint32_t vk = VirtualKeyOf(e.key.keysym.sym);
      if (vk == 0) break;
      bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      // Bits 0 to 15 hold a repeat count of 1, bits 16 to 23 SDL's scancode, and a flag marks Alt.
      // The P key, SDL scancode 19, gives 0x130001.
      LPARAM lparam = 1 | static_cast<LPARAM>(e.key.keysym.scancode & 0xFF) << 16 | (alt ? kKeyAltDown : 0);
      if (e.type == SDL_KEYUP) {
        // A release with Alt held posts nothing. Bits 30 and 31 mark the key as previously down
        // and now released, as in Win32.
        if (!alt) Post(TargetOf(e.key.windowID), WM_KEYUP, vk, lparam | (LPARAM(3) << 30));
        break;
      }
      // As on the original system, keys pressed with Alt (and F10) are system keys.
      uint32_t message = (alt || vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN;
      Post(TargetOf(e.key.windowID), message, vk, lparam);
      break;
    }
    case SDL_MOUSEMOTION: {
      // The bits add up: left and middle held together give 0x11.
      WPARAM buttons = ((e.motion.state & SDL_BUTTON_LMASK) ? 1 : 0) | ((e.motion.state & SDL_BUTTON_RMASK) ? 2 : 0) |
                       ((e.motion.state & SDL_BUTTON_MMASK) ? 0x10 : 0);
      Post(TargetOf(e.motion.windowID), WM_MOUSEMOVE, buttons, MakeLParam(e.motion.x, e.motion.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Stays 0 for buttons other than left, right and middle, and such events are dropped.
      uint32_t message = 0;
      if (e.button.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      if (e.button.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      if (e.button.button == SDL_BUTTON_MIDDLE) message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      if (message) Post(TargetOf(e.button.windowID), message, 0, MakeLParam(e.button.x, e.button.y));
      break;
    }
    case SDL_QUIT:  // an interrupt or the session ending: ask every window to close
      // The request is just queued; each window's procedure decides what closing means, and the
      // quit flag is not touched.
      for (Window* w : g_windows) Post(w, WM_CLOSE, 0, 0);
      break;
    default: break;
  }
}

void PumpEvents() {
  // Without SDL's event subsystem there is nothing to poll, but messages posted by the program
  // still flow.
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  // Tells a real loss of focus from never having had it. At start g_appActive is true while no
  // window is focused; without this flag the first pump would announce a deactivation.
  bool lostFocus = false;
  SDL_Event e;
  while (SDL_PollEvent(&e) == 1) {
    // The loop runs over a copy, so an observer may add or remove observers. One removed during an
    // event is still called for that event if its turn had not come.
    auto observers = g_observers;
    for (auto& [observer, context] : observers) observer(&e, context);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) lostFocus = true;
    TranslateEvent(e);
  }
  // Activation belongs to the program, not to one window: it changes when keyboard focus enters the
  // program's windows, or leaves all of them (focus passing between two of them changes nothing).
  bool focused = std::any_of(g_windows.begin(), g_windows.end(), [](const Window* w) { return w->focused; });
  if (focused != g_appActive && (focused || lostFocus)) {
    g_appActive = focused;
    for (Window* w : g_windows) Post(w, WM_ACTIVATEAPP, focused ? 1 : 0, 0);
  }
}

// Makes the record and its SDL window but sends no message; the two public creators do that in
// their own way. On failure it returns null and nothing has been registered.
HWND Create(std::string_view title, int clientWidth, int clientHeight, unsigned style, WNDPROC procedure,
            WNDPROC dialogProcedure, WindowPosition position) {
  auto* w = new Window;
  w->title = std::string(title);
  w->procedure = dialogProcedure ? &DialogWindowProc : procedure;
  w->dialogProcedure = dialogProcedure;
  w->createWidth = clientWidth;
  w->createHeight = clientHeight;
  w->normalWidth = clientWidth;
  w->normalHeight = clientHeight;
  if (EnsureVideo()) {
    Uint32 flags = (style & WS_HIDDEN) ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // Shown windows are resizable in any case, hidden ones only when WS_RESIZABLE asks for it.
    if (!(style & WS_HIDDEN) || (style & WS_RESIZABLE)) flags |= SDL_WINDOW_RESIZABLE;
    if (style & WS_OPENGL) flags |= SDL_WINDOW_OPENGL;
    if (style & WS_FULLSCREEN) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int x = position.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : position.x;
    const int y = position.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : position.y;
    w->sdl = SDL_CreateWindow(SystemToUtf8(title).c_str(), x, y, clientWidth, clientHeight, flags);
    if (!w->sdl) {
      delete w;
      return nullptr;
    }
    w->sdlId = SDL_GetWindowID(w->sdl);
  } else if (style & WS_OPENGL) {
    delete w;  // drawing needs a real window
    return nullptr;
  }
  // From here Alive accepts the handle, so the creation messages the callers send reach the
  // procedure.
  g_windows.push_back(w);
  return w;
}

}  // namespace

bool EnsureVideo() {
  static int state = 0;  // 0 not tried, 1 running, -1 unavailable
  if (state == 0) {
    // Closing the last window is the program's business (WM_CLOSE), not a quit request.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    state = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 ? 1 : -1;
    // If video cannot start, events are tried alone so that polling and waiting still work. -2
    // means that neither runs; both negative states return false, and later calls do not try
    // again.
    if (state < 0 && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) state = -2;
  }
  return state == 1;
}

bool IsHeadless() {
  if (!EnsureVideo()) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  // These two SDL drivers create windows that appear on no screen, so they count as headless
  // although EnsureVideo succeeds.
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

HWND CreateWindow(std::string_view title, int clientWidth, int clientHeight, unsigned style, WNDPROC procedure,
                  void* param, WindowPosition position) {
  HWND w = Create(title, clientWidth, clientHeight, style, procedure, nullptr, position);
  if (!w) return nullptr;
  // Lives on the stack: a procedure may use the pointer during WM_NCCREATE and WM_CREATE but must
  // not keep it.
  CreateStruct create{param};
  SendMessage(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create));
  // The procedure may have destroyed the window while handling the message, so the handle is
  // checked after each one. The result of WM_NCCREATE is not examined, whereas -1 from WM_CREATE
  // cancels the creation.
  if (!Alive(w)) return nullptr;
  if (SendMessage(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(w);
    return nullptr;
  }
  return Alive(w) ? w : nullptr;
}

HWND CreateDialogWindow(std::string_view title, int clientWidth, int clientHeight, unsigned style,
                        WNDPROC dialogProcedure, void* param, WindowPosition position) {
  if (!dialogProcedure) return nullptr;
  HWND w = Create(title, clientWidth, clientHeight, style, nullptr, dialogProcedure, position);
  if (!w) return nullptr;
  // A dialog gets `param` itself as lparam, not a CreateStruct around it. The result is ignored; a
  // dialog refuses creation by destroying its window.
  SendMessage(w, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(param));
  return Alive(w) ? w : nullptr;
}

void DestroyWindow(HWND window) {
  if (!Alive(window) || window->destroying) return;
  window->destroying = true;
  // The window is still alive during WM_DESTROY, so its handler can use properties and the title.
  SendMessage(window, WM_DESTROY, 0, 0);
  // Searched for only now, since the handler may have created or destroyed other windows and so
  // moved the entries.
  g_windows.erase(std::find(g_windows.begin(), g_windows.end(), window));
  // Queued messages hold the bare pointer and must go before the window is deleted.
  std::erase_if(g_queue, [window](const Msg& m) { return m.window == window; });
  if (window->sdl) SDL_DestroyWindow(window->sdl);
  delete window;
}

bool IsWindow(HWND window) { return Alive(window); }

bool SetWindowText(HWND window, std::string_view title) {
  if (!Alive(window)) return false;
  window->title = std::string(title);
  if (window->sdl) SDL_SetWindowTitle(window->sdl, SystemToUtf8(title).c_str());
  return true;
}

std::string GetWindowText(HWND window) { return Alive(window) ? window->title : std::string(); }

bool SetWindowIcon(HWND window, int width, int height, const uint8_t* rgba) {
  if (!Alive(window) || width <= 0 || height <= 0 || !rgba) return false;
  // Four bytes a pixel: a 32x32 icon needs 4096 bytes, and the caller must supply that many.
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  window->icon = {width, height, std::vector<uint8_t>(rgba, rgba + bytes)};
  if (window->sdl) {
    // The surface borrows the pixels of the window's own copy, with rows width * 4 bytes apart.
    // Without a display the icon is just stored, and the call still succeeds.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(window->icon.rgba.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_SetWindowIcon(window->sdl, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
  }
  return true;
}

WindowIcon GetWindowIcon(HWND window) { return Alive(window) ? window->icon : WindowIcon{}; }

bool ActivateWindow(HWND window) {
  if (!Alive(window) || !window->sdl) return false;
  SDL_RaiseWindow(window->sdl);
  // Success means that SDL accepted the request; `focused` changes when the focus event arrives.
  return SDL_SetWindowInputFocus(window->sdl) == 0;
}

SDL_Window* GetSdlWindow(HWND window) { return Alive(window) ? window->sdl : nullptr; }

bool SetFullScreen(HWND window, bool fullScreen) {
  if (!Alive(window) || !window->sdl) return false;
  if (SDL_SetWindowFullscreen(window->sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  if (!fullScreen) {
    // Leaving full screen goes back to the created size, not the size before it. The flag is
    // cleared to match, so the next maximise request enlarges the window.
    window->zoomed = false;
    SDL_SetWindowSize(window->sdl, window->createWidth, window->createHeight);
    SDL_SetWindowPosition(window->sdl, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  return true;
}

bool ShowWindow(HWND window, bool shown) {
  if (!Alive(window) || !window->sdl) return false;
  if (shown) {
    SDL_ShowWindow(window->sdl);
  } else {
    SDL_HideWindow(window->sdl);
  }
  return true;
}

void GetClientSize(HWND window, int& width, int& height) {
  // Cleared first, so a dead handle reports 0x0.
  width = height = 0;
  if (!Alive(window)) return;
  if (window->sdl) {
    SDL_GetWindowSize(window->sdl, &width, &height);
  } else {
    width = window->createWidth;
    height = window->createHeight;
  }
}

WNDPROC GetWindowProc(HWND window) { return Alive(window) ? window->procedure : nullptr; }

// Returns the procedure it replaces, so the new one can pass messages on through CallWindowProc.
// On a dialog this displaces DialogWindowProc, and the dialog procedure then runs only if the new
// one forwards to it.
WNDPROC SetWindowProc(HWND window, WNDPROC procedure) {
  if (!Alive(window)) return nullptr;
  return std::exchange(window->procedure, procedure);
}

WNDPROC GetDialogProc(HWND window) { return Alive(window) ? window->dialogProcedure : nullptr; }

void SetDialogProc(HWND window, WNDPROC procedure) {
  if (Alive(window)) window->dialogProcedure = procedure;
}

// Null means a dead window, an unknown name or a stored null alike.
void* GetProp(HWND window, std::string_view name) {
  if (!Alive(window)) return nullptr;
  auto it = window->properties.find(name);
  return it == window->properties.end() ? nullptr : it->second;
}

void SetProp(HWND window, std::string_view name, void* value) {
  if (Alive(window)) window->properties[std::string(name)] = value;
}

void RemoveProp(HWND window, std::string_view name) {
  if (!Alive(window)) return;
  auto it = window->properties.find(name);
  if (it != window->properties.end()) window->properties.erase(it);
}

// What a window without a procedure gets. WM_CLOSE destroys the window, so a procedure that wants
// to stay open must handle that message itself. Destroying a window here does not post a quit
// request.
LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM, LPARAM) {
  switch (message) {
    case WM_NCCREATE: return 1;
    case WM_CLOSE: DestroyWindow(window); return 0;
    default: return 0;
  }
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, uint32_t message, WPARAM wparam, LPARAM lparam) {
  return procedure ? procedure(window, message, wparam, lparam) : 0;
}

LRESULT SendMessage(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam) {
  // Also covers a message already taken from the queue whose window was destroyed before its
  // dispatch.
  if (!Alive(window)) return 0;
  if (!window->procedure) return DefWindowProc(window, message, wparam, lparam);
  return window->procedure(window, message, wparam, lparam);
}

void PostMessage(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam) {
  if (Alive(window)) Post(window, message, wparam, lparam);
}

// Sets a flag instead of queueing, so a second call before the quit is delivered just replaces the
// exit code.
void PostQuitMessage(int exitCode) {
  g_quitPending = true;
  g_quitCode = exitCode;
}

bool PeekMessage(Msg& out, bool remove) {
  // Pumped at each call, so new input lines up behind what is already queued.
  PumpEvents();
  if (!g_queue.empty()) {
    out = g_queue.front();
    if (remove) g_queue.pop_front();
    return true;
  }
  // The quit request comes after everything already queued.
  if (g_quitPending) {
    out = Msg{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0};
    // With `remove` false the quit request stays pending and is reported again.
    if (remove) g_quitPending = false;
    return true;
  }
  return false;
}

bool GetMessage(Msg& out) {
  while (!PeekMessage(out, true)) {
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
      // A null event leaves whatever arrives in SDL's queue for PumpEvents. The 10 ms limit brings
      // the loop back to look at g_queue, which SDL's wait knows nothing about.
      SDL_WaitEventTimeout(nullptr, 10);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // False just for the quit message, whose wparam holds the exit code.
  return out.message != WM_QUIT;
}

void TranslateMessage(const Msg& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
  // Reads Shift as it is now, not as it was when the key event was queued.
  bool shift = SDL_WasInit(SDL_INIT_EVENTS) && (SDL_GetModState() & KMOD_SHIFT) != 0;
  unsigned ch = CharacterOf(static_cast<uint32_t>(msg.wparam), shift);
  // The key message must already be off the queue when this runs; if it was only peeked at, the
  // character would land in front of its own key.
  if (ch == 0 || !Alive(msg.window)) return;
  // The character comes next, before anything queued after the key.
  g_queue.push_front(Msg{msg.window, msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, ch, msg.lparam});
}

LRESULT DispatchMessage(const Msg& msg) {
  if (!msg.window) return 0;
  return SendMessage(msg.window, msg.message, msg.wparam, msg.lparam);
}

void AddEventObserver(EventObserver observer, void* context) {
  if (observer) g_observers.emplace_back(observer, context);
}

void RemoveEventObserver(EventObserver observer, void* context) {
  // A registration is known by function and context together. If the same pair was added twice,
  // both entries go.
  std::erase_if(g_observers, [&](const auto& entry) { return entry.first == observer && entry.second == context; });
}

void AddIdleHandler(IdleHandler handler, void* context) {
  if (handler) g_idleHandlers.emplace_back(handler, context);
}

void RemoveIdleHandler(IdleHandler handler, void* context) {
  std::erase_if(g_idleHandlers, [&](const auto& entry) { return entry.first == handler && entry.second == context; });
}

// Runs one idle turn. GetMessage does not call it, so the run loop has to.
void RunIdleHandlers() {
  // A handler may add or remove handlers (a paint may close a window).
  const auto handlers = g_idleHandlers;
  for (const auto& [handler, context] : handlers) {
    // Checks the live list before each call: a handler that an earlier one removed is skipped,
    // since its context may be gone. Handlers added during the turn wait for the next one.
    if (std::find(g_idleHandlers.begin(), g_idleHandlers.end(), std::pair{handler, context}) != g_idleHandlers.end()) {
      handler(context);
    }
  }
}

}  // namespace platform
