#pragma once
// The start-up object whose construction reads the device settings from config.dat into the
// application. The launcher dialog it stood for stays hidden and takes no input, so it owns no window;
// the music-port choice it made has no counterpart here (the application keeps its default port).
#include "framework/app/window_base.h"

class CGameAppBase;

class CGameInitWindow : public CWindowBase {
 public:
  explicit CGameInitWindow(CGameAppBase& app);
  ~CGameInitWindow() override = default;
};
