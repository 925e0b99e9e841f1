#pragma once
// Binds an object to a window or dialog and turns the window messages the engine cares about into
// virtual handler calls. One shared procedure serves every such window: it is the class procedure of
// the main window, the dialog procedure of dialogs, or installed later by subclassing (Attach). The
// object is found from its window through the window property "CWindowBase".
#include <cstdint>

#include "platform/window.h"

class CWindowBase {
 public:
  CWindowBase() = default;
  // Removes the property; neither destroys the window nor puts back a replaced procedure.
  virtual ~CWindowBase();
  CWindowBase(const CWindowBase&) = delete;
  CWindowBase& operator=(const CWindowBase&) = delete;

  // Handlers: 1 = handled (no default processing), 0 = not handled. The base versions return 0.
  virtual int32_t OnCreate(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnCommand(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnNotify(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnActivateApp(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnEnterMenuLoop(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnExitMenuLoop(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnKeyDown(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnSysChar(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnLButtonDown(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnLButtonUp(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnRButtonDown(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnRButtonUp(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnMButtonDown(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnMButtonUp(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnMouseMove(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnMove(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnSize(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnPaint(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnClose(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnDestroy(platform::WPARAM, platform::LPARAM) { return 0; }
  virtual int32_t OnGetMinMaxInfo(platform::WPARAM, platform::LPARAM) { return 0; }

  // Every message of the bound window: a handled message answers 0; anything else goes on to the
  // replaced procedure, or to the default processing (0 for a dialog).
  virtual platform::LRESULT WindowProcedure(platform::HWND window, uint32_t message, platform::WPARAM wparam,
                                            platform::LPARAM lparam);

  // 0 for a null window. Binds the window, sets the property and subclasses the window unless its
  // procedure slot already holds the shared procedure. 1 on success.
  int32_t Attach(platform::HWND window);
  // 0 when nothing is bound. Puts back the replaced procedure, removes the property. The window handle
  // is kept.
  int32_t Detach();
  // Calls the handler of the message and returns its result; 0 for any other message.
  int32_t Dispatch(platform::HWND window, uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam);

  // The shared procedure.
  static platform::LRESULT StaticWindowProcedure(platform::HWND window, uint32_t message,
                                                 platform::WPARAM wparam, platform::LPARAM lparam);

  platform::HWND GetWindowHandle() const { return window_; }
  platform::WNDPROC GetPreviousProcedure() const { return previousProcedure_; }
  int32_t IsDialog() const { return isDialog_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }

  static constexpr const char* kPropertyName = "CWindowBase";

 protected:
  platform::HWND window_ = nullptr;
  platform::WNDPROC previousProcedure_ = nullptr;
  int32_t isDialog_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
