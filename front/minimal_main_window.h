#pragma once
// The program's main window until the drawing device takes that role: the program-wide keys P (pause
// the whole program), F12 (quit) and Alt+Enter (window / full screen), activation, closing, and the
// 4:3 maximised size.
#include <cstdint>
#include <string>

#include "framework/app/window_base.h"

class CGameAppBase;

class CMinimalMainWindow : public CWindowBase {
 public:
  explicit CMinimalMainWindow(CGameAppBase& app);
  ~CMinimalMainWindow() override;

  // Opens the window (title in system-code-page bytes), windowed or full screen. 1 or 0.
  int32_t Create(const std::string& title, int32_t width, int32_t height, bool fullScreen);
  void Destroy();

  int32_t OnActivateApp(platform::WPARAM wparam, platform::LPARAM lparam) override;
  int32_t OnKeyDown(platform::WPARAM wparam, platform::LPARAM lparam) override;
  int32_t OnSysChar(platform::WPARAM wparam, platform::LPARAM lparam) override;
  int32_t OnClose(platform::WPARAM wparam, platform::LPARAM lparam) override;
  int32_t OnDestroy(platform::WPARAM wparam, platform::LPARAM lparam) override;
  int32_t OnGetMinMaxInfo(platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  CGameAppBase& app_;
};
