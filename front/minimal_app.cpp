/*
 * Opens the archive and the window, then works, draws and paces one frame per MainLoop call.
 * MainLoop uses all three objects unchecked, so Initialize must have returned 1 first.
 */
#include "front/minimal_app.h"

#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/fps_controller.h"
#include "framework/task/task_manager.h"
#include "platform/codepage.h"

CMinimalApp::CMinimalApp() = default;

CMinimalApp::~CMinimalApp() { Finalize(); }

std::string CMinimalApp::MakeTitle() {
  static const std::string format = platform::Utf8ToSystem("Sorvane～%s～");
  return Format(format.c_str(), kVersion);
}

int CMinimalApp::Initialize() {
  AddPackFile("sorvan.dat");
  graphics_ = std::make_unique<CDirectGraphics>();
  if (!graphics_->Init(MakeTitle(), GetDeviceSettings().fullScreen == 1 ? 1 : 0, 640, 480, 103)) return 0;
  tasks_ = std::make_unique<CTaskManager>();
  fps_ = std::make_unique<CFpsController>();
  fps_->SetFps(60);
  fps_->SetForcedSkip(GetDeviceSettings().frameSkip);
  return 1;
}

int CMinimalApp::Finalize() {
  // Tasks go before the drawing device, so their destructors can still use it. Resetting an empty
  // pointer does nothing, which lets the destructor repeat this call.
  tasks_.reset();
  fps_.reset();
  graphics_.reset();
  return 1;
}

int CMinimalApp::MainLoop() {
  if (IsRunning() == 0) return 0;
  graphics_->SetViewport(0, 0, 640, 480);
  tasks_->Work();
  // A skipped frame drops only the drawing; work, wait and post-frame still run.
  if (!fps_->IsSkipFrame() && !fps_->IsForcedSkipFrame()) {
    graphics_->BeginScene();
    tasks_->Render();
    graphics_->EndScene();
  }
  fps_->Wait();
  tasks_->PostFrame();
  return 1;
}
