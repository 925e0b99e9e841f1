/*
 * Routes messages from a window to the object bound to it. The static procedure finds that object
 * through the window property or, on a creation message, takes it from the creation parameter and
 * attaches it. The object's WindowProcedure then offers the message to a handler through Dispatch
 * before falling back to other processing. Attach and Detach set and undo the property and the
 * procedure slot, and WM_DESTROY ends the binding after its handler has run.
 */
#include "framework/app/window_base.h"

using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::WPARAM;

CWindowBase::~CWindowBase() {
  // The property goes only if it still names this object, so another object attached to the same
  // window since then keeps its binding.
  if (window_ && platform::GetProp(window_, kPropertyName) == this) platform::RemoveProp(window_, kPropertyName);
}

int32_t CWindowBase::Attach(HWND window) {
  if (!window) return 0;
  window_ = window;
  // Decided first, because it selects which procedure slot is read and replaced here and put back
  // by Detach.
  isDialog_ = platform::GetDialogProc(window) != nullptr ? 1 : 0;
  platform::SetProp(window, kPropertyName, this);
  platform::WNDPROC current = isDialog_ ? platform::GetDialogProc(window) : platform::GetWindowProc(window);
  // The shared procedure is never recorded as the previous one: WindowProcedure would forward
  // unhandled messages to it and recurse without end.
  if (current != &CWindowBase::StaticWindowProcedure) {
    if (isDialog_) {
      platform::SetDialogProc(window, &CWindowBase::StaticWindowProcedure);
    } else {
      platform::SetWindowProc(window, &CWindowBase::StaticWindowProcedure);
    }
    previousProcedure_ = current;
  }
  return 1;
}

int32_t CWindowBase::Detach() {
  if (!window_) return 0;
  // Null means Attach replaced nothing, so the slot is left alone.
  if (previousProcedure_) {
    if (isDialog_) {
      platform::SetDialogProc(window_, previousProcedure_);
    } else {
      platform::SetWindowProc(window_, previousProcedure_);
    }
    previousProcedure_ = nullptr;
  }
  platform::RemoveProp(window_, kPropertyName);
  return 1;
}

int32_t CWindowBase::Dispatch(HWND, uint32_t message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case platform::WM_CREATE: return OnCreate(wparam, lparam);
    case platform::WM_COMMAND: return OnCommand(wparam, lparam);
    case platform::WM_NOTIFY: return OnNotify(wparam, lparam);
    case platform::WM_ACTIVATEAPP: return OnActivateApp(wparam, lparam);
    case platform::WM_ENTERMENULOOP: return OnEnterMenuLoop(wparam, lparam);
    case platform::WM_EXITMENULOOP: return OnExitMenuLoop(wparam, lparam);
    case platform::WM_KEYDOWN: return OnKeyDown(wparam, lparam);
    case platform::WM_SYSCHAR: return OnSysChar(wparam, lparam);
    case platform::WM_LBUTTONDOWN: return OnLButtonDown(wparam, lparam);
    case platform::WM_LBUTTONUP: return OnLButtonUp(wparam, lparam);
    case platform::WM_RBUTTONDOWN: return OnRButtonDown(wparam, lparam);
    case platform::WM_RBUTTONUP: return OnRButtonUp(wparam, lparam);
    case platform::WM_MBUTTONDOWN: return OnMButtonDown(wparam, lparam);
    case platform::WM_MBUTTONUP: return OnMButtonUp(wparam, lparam);
    case platform::WM_MOUSEMOVE: return OnMouseMove(wparam, lparam);
    case platform::WM_MOVE: return OnMove(wparam, lparam);
    case platform::WM_SIZE: return OnSize(wparam, lparam);
    case platform::WM_PAINT: return OnPaint(wparam, lparam);
    case platform::WM_CLOSE: return OnClose(wparam, lparam);
    case platform::WM_DESTROY: return OnDestroy(wparam, lparam);
    case platform::WM_GETMINMAXINFO: return OnGetMinMaxInfo(wparam, lparam);
    default: return 0;
  }
}

LRESULT CWindowBase::WindowProcedure(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam) {
  // Only exactly 1 counts as handled; a handler returning 2 would still let the message go on.
  if (Dispatch(window, message, wparam, lparam) == 1) return 0;
  if (previousProcedure_) return platform::CallWindowProc(previousProcedure_, window, message, wparam, lparam);
  if (isDialog_) return 0;
  return platform::DefWindowProc(window, message, wparam, lparam);
}

LRESULT CWindowBase::StaticWindowProcedure(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam) {
  auto* object = static_cast<CWindowBase*>(platform::GetProp(window, kPropertyName));
  if (!object) {
    // Until one of these messages delivers the object pointer, messages get default processing, or
    // 0 for a dialog.
    if (message == platform::WM_CREATE || message == platform::WM_NCCREATE) {
      const auto* create = reinterpret_cast<const platform::CreateStruct*>(lparam);
      if (create) object = static_cast<CWindowBase*>(create->createParams);
    } else if (message == platform::WM_INITDIALOG) {
      object = reinterpret_cast<CWindowBase*>(lparam);
    }
    if (!object) {
      if (platform::GetDialogProc(window) != nullptr) return 0;
      return platform::DefWindowProc(window, message, wparam, lparam);
    }
    // Bound before the message is passed on, so the creation handler already sees its window
    // handle.
    object->Attach(window);
  }
  LRESULT result = object->WindowProcedure(window, message, wparam, lparam);
  // Detaching comes last because it clears previousProcedure_, which WindowProcedure may still
  // need for this message.
  if (message == platform::WM_DESTROY) object->Detach();
  return result;
}
