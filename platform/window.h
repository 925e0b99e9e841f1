#pragma once
// A small stand-in for the Win32 window and message layer on SDL2: windows with a window procedure and
// named properties, a message queue filled from SDL's events, and the message numbers the engine handles.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Window;  // opaque; the HWND of this layer
using HWND = Window*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WNDPROC = LRESULT (*)(HWND, uint32_t, WPARAM, LPARAM);

enum : uint32_t {
  WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
  WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUIT = 0x0012, WM_ACTIVATEAPP = 0x001C,
  WM_GETMINMAXINFO = 0x0024, WM_NOTIFY = 0x004E, WM_NCCREATE = 0x0081, WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104, WM_SYSCHAR = 0x0106,
  WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208, WM_ENTERMENULOOP = 0x0211, WM_EXITMENULOOP = 0x0212,
};

// Windows virtual-key codes carried by WM_KEYDOWN (letters and digits are their ASCII capitals).
enum : uint32_t {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
  VK_PAUSE = 0x13, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
  VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D,
  VK_DELETE = 0x2E, VK_NUMPAD0 = 0x60, VK_F1 = 0x70, VK_F10 = 0x79, VK_F12 = 0x7B,
};

struct MinMaxInfo {  // WM_GETMINMAXINFO's lparam points at one
  int maxSizeX, maxSizeY, maxPositionX, maxPositionY, minTrackX, minTrackY, maxTrackX, maxTrackY;
};

struct CreateStruct {  // WM_CREATE / WM_NCCREATE's lparam points at one
  void* createParams;
};

struct Msg {
  HWND window = nullptr;
  uint32_t message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};

// A shown window is resizable; WS_RESIZABLE makes a hidden one so too (it is fixed otherwise).
enum WindowStyle : unsigned { WS_WINDOWED = 0, WS_FULLSCREEN = 1, WS_OPENGL = 2, WS_HIDDEN = 4, WS_RESIZABLE = 8 };

// Where a window first appears: centred on the desktop, or with its client area's top-left corner at
// a screen point (the window system may place it elsewhere).
struct WindowPosition {
  bool centred = true;
  int x = 0, y = 0;
  static constexpr WindowPosition At(int x, int y) { return WindowPosition{false, x, y}; }
};

// Creates a window of the given client size; sends WM_NCCREATE and WM_CREATE with `param` as the
// creation parameter before returning. Title is system-code-page bytes.
HWND CreateWindow(std::string_view title, int clientWidth, int clientHeight, unsigned style,
                  WNDPROC procedure, void* param, WindowPosition position = {});
// A dialog: its dialog procedure (DWL_DLGPROC) gets WM_INITDIALOG with `param` as lparam before this
// returns; its answer to any message is the dialog procedure's.
HWND CreateDialogWindow(std::string_view title, int clientWidth, int clientHeight, unsigned style,
                        WNDPROC dialogProcedure, void* param, WindowPosition position = {});
void DestroyWindow(HWND window);  // sends WM_DESTROY; the handle is dead afterwards
bool IsWindow(HWND window);       // false for null and for destroyed windows
bool SetWindowText(HWND window, std::string_view title);
std::string GetWindowText(HWND window);
// The window's icon (title bar, task bar) from an RGBA image, rows top first; false for a dead window or
// an empty image. GetWindowIcon answers the image last set (no pixels when none was).
bool SetWindowIcon(HWND window, int width, int height, const uint8_t* rgba);
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
WindowIcon GetWindowIcon(HWND window);
// Raises the window and gives it the keyboard focus; false for a dead window or one the display
// refuses to focus.
bool ActivateWindow(HWND window);
// Switches a window between full screen (the desktop's mode, the picture scaled) and a window of its
// creation size centred on the desktop; false when the display refuses.
bool SetFullScreen(HWND window, bool fullScreen);
// Shows or hides the window; false for a dead window or one without a display.
bool ShowWindow(HWND window, bool shown);
// The client size (the SDL window's size; the creation size for a window without a display).
void GetClientSize(HWND window, int& width, int& height);

// Window procedure slot and dialog-procedure slot (DWL_DLGPROC) and properties.
WNDPROC GetWindowProc(HWND window);
WNDPROC SetWindowProc(HWND window, WNDPROC procedure);  // returns the previous one
WNDPROC GetDialogProc(HWND window);                     // null for ordinary windows
void SetDialogProc(HWND window, WNDPROC procedure);
void* GetProp(HWND window, std::string_view name);
void SetProp(HWND window, std::string_view name, void* value);
void RemoveProp(HWND window, std::string_view name);

LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, uint32_t message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessage(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam);
void PostMessage(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exitCode);

// Message loop. PeekMessage first pumps SDL events into the queue.
bool PeekMessage(Msg& out, bool remove);
bool GetMessage(Msg& out);  // false on WM_QUIT
void TranslateMessage(const Msg& msg);
LRESULT DispatchMessage(const Msg& msg);

// Every SDL event seen by the pump is offered here first (input and graphics observe them).
using EventObserver = void (*)(const void* sdlEvent, void* context);
void AddEventObserver(EventObserver observer, void* context);
void RemoveEventObserver(EventObserver observer, void* context);

// Work done between frames: the run loop calls RunIdleHandlers once in every turn that finds no
// message waiting, whether the program is active or not (tool windows paint there, never inside a
// frame).
using IdleHandler = void (*)(void* context);
void AddIdleHandler(IdleHandler handler, void* context);
void RemoveIdleHandler(IdleHandler handler, void* context);
void RunIdleHandlers();

// True when no real display is available (offscreen or dummy video driver, or no video at all).
bool IsHeadless();
// Starts SDL's video and event subsystems once; false when no video driver works. CreateWindow calls
// it; a drawing layer that sets window attributes first may call it itself.
bool EnsureVideo();

// Keyboard bits of a key message's lparam, as the engine's handlers read them.
constexpr LPARAM kKeyAltDown = LPARAM(1) << 29;   // context code: Alt was held
// Builds the lparam of mouse and size messages (low word x or width, high word y or height).
constexpr LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>((static_cast<uint32_t>(high) & 0xFFFFu) << 16 | (static_cast<uint32_t>(low) & 0xFFFFu));
}

}  // namespace platform
