/*
 * Handles the main window's messages and passes activation and full-screen changes on to the
 * application. Quitting runs as a chain: F12 posts a close message, closing destroys the window,
 * and its destruction posts the quit message.
 */
#include "front/minimal_main_window.h"

#include "framework/app/game_app_base.h"

using platform::LPARAM;
using platform::WPARAM;

CMinimalMainWindow::CMinimalMainWindow(CGameAppBase& app) : app_(app) {}

CMinimalMainWindow::~CMinimalMainWindow() { Destroy(); }

int32_t CMinimalMainWindow::Create(const std::string& title, int32_t width, int32_t height, bool fullScreen) {
  width_ = width;
  height_ = height;
  unsigned style = fullScreen ? platform::WS_FULLSCREEN : platform::WS_WINDOWED;
  platform::HWND window =
      platform::CreateWindow(title, width, height, style, &CWindowBase::StaticWindowProcedure, this);
  return window ? 1 : 0;
}

void CMinimalMainWindow::Destroy() {
  // The window may already be gone through OnClose, hence the check before destroying it.
  if (window_ && platform::IsWindow(window_)) platform::DestroyWindow(window_);
}

int32_t CMinimalMainWindow::OnActivateApp(WPARAM wparam, LPARAM) {
  // P toggles this same flag, so activating the program again also ends a pause made with P.
  app_.SetActive(wparam != 0 ? 1 : 0);
  return 0;
}

int32_t CMinimalMainWindow::OnKeyDown(WPARAM wparam, LPARAM) {
  if (wparam == 'P') {
    app_.SetActive(app_.IsActive() == 1 ? 0 : 1);
  } else if (wparam == platform::VK_F12) {
    platform::PostMessage(window_, platform::WM_CLOSE, 0, 0);
  }
  return 0;
}

int32_t CMinimalMainWindow::OnSysChar(WPARAM wparam, LPARAM) {
  if (wparam == 13) {
    app_.SetActive(1);
    DeviceSettings& settings = app_.GetDeviceSettings();
    bool toFullScreen = settings.fullScreen == 0;
    // The setting follows only a successful switch, so a failed one leaves it matching the window.
    if (platform::SetFullScreen(window_, toFullScreen)) settings.fullScreen = toFullScreen ? 1 : 0;
  }
  return 0;
}

int32_t CMinimalMainWindow::OnClose(WPARAM, LPARAM) {
  platform::DestroyWindow(window_);
  return 1;
}

int32_t CMinimalMainWindow::OnDestroy(WPARAM, LPARAM) {
  platform::PostQuitMessage(0);
  return 0;
}

int32_t CMinimalMainWindow::OnGetMinMaxInfo(WPARAM, LPARAM lparam) {
  auto* info = reinterpret_cast<platform::MinMaxInfo*>(lparam);
  if (!info) return 0;
  // The work area is the largest the window may track to; the maximised picture keeps 4:3 in it.
  int w = info->maxTrackX;
  int h = info->maxTrackY;
  // A 1920 by 1040 area gives c = 1386, which fits, so the size is 1386 by 1040. At 1000 by 900, c
  // = 1200 is too wide, so the width rules: 1000 by 750.
  int c = 4 * h / 3;
  if (c < w) {
    info->maxSizeX = c;
    info->maxSizeY = h;
  } else {
    info->maxSizeX = w;
    info->maxSizeY = w * 3 / 4;
  }
  return 0;
}
