#include "front/minimal_app.h"

#include "framework/file/string_util.h"
#include "framework/graphics/fps_controller.h"
#include "framework/task/task_manager.h"
#include "front/minimal_main_window.h"
#include "platform/codepage.h"

CMinimalApp::CMinimalApp() = default;

CMinimalApp::~CMinimalApp() { Finalize(); }

std::string CMinimalApp::MakeTitle() {
  static const std::string format = platform::Utf8ToSystem("Sorvane～%s～");
  return Format(format.c_str(), kVersion);
}

int CMinimalApp::Initialize() {
  AddPackFile("sorvan.dat");
  window_ = std::make_unique<CMinimalMainWindow>(*this);
  if (!window_->Create(MakeTitle(), 640, 480, GetDeviceSettings().fullScreen == 1)) return 0;
  tasks_ = std::make_unique<CTaskManager>();
  fps_ = std::make_unique<CFpsController>();
  fps_->SetFps(60);
  fps_->SetForcedSkip(GetDeviceSettings().frameSkip);
  return 1;
}

int CMinimalApp::Finalize() {
  tasks_.reset();
  fps_.reset();
  window_.reset();
  return 1;
}

int CMinimalApp::MainLoop() {
  if (IsRunning() == 0) return 0;
  tasks_->Work();
  if (!fps_->IsSkipFrame() && !fps_->IsForcedSkipFrame()) tasks_->Render();
  fps_->Wait();
  tasks_->PostFrame();
  return 1;
}
