#pragma once
// The application object the program runs until the full game front end takes its place: it opens
// the main window with its drawing device, keeps the task manager and the frame pacer, and runs paced
// frames through the task manager's work, render and post-frame passes.
#include <memory>

#include "framework/app/game_app_base.h"

class CTaskManager;
class CFpsController;
class CDirectGraphics;

class CMinimalApp : public CGameAppBase {
 public:
  static constexpr const char* kVersion = "v1.00a";

  CMinimalApp();
  ~CMinimalApp() override;

  int Initialize() override;
  int Finalize() override;
  int MainLoop() override;

  CTaskManager* GetTaskManager() const { return tasks_.get(); }
  CFpsController* GetFpsController() const { return fps_.get(); }
  CDirectGraphics* GetGraphics() const { return graphics_.get(); }

  // The window title, "Sorvane～v1.00a～", in system-code-page bytes.
  static std::string MakeTitle();

 private:
  std::unique_ptr<CDirectGraphics> graphics_;
  std::unique_ptr<CTaskManager> tasks_;
  std::unique_ptr<CFpsController> fps_;
};
