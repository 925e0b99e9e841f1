// What the stage scene tells its debug window: the window is made at the first request, and every
// message to it does nothing while it does not exist.
#include "framework/file/string_util.h"
#include "framework/graphics/auto_fps_controller.h"
#include "framework/graphics/fps_controller.h"
#include "framework/graphics/pacing_mode.h"
#include "platform/codepage.h"
#include "stg/debug/debug_window.h"
#include "stg/stage/scene_managers.h"
#include "stg/stage/stg_system.h"

namespace {

// Holds the hook that makes the debug window and passes the scene's rows, log lines and resource
// removals on to that window. The hook is consulted only when OpenDebugWindow finds no window, so
// it has to be set before the first opening; a later change does not replace a window already
// made. SetDebugRows, called at the end of Render, sends its values through the same forwarding
// methods as other callers.
StageDebugWindowCreator g_debugWindowCreator = nullptr;

}  // namespace

void SetStageDebugWindowCreator(StageDebugWindowCreator creator) { g_debugWindowCreator = creator; }

void CSTGSystem::OpenDebugWindow() {
  if (debugWindow_ != nullptr) {
    debugWindow_->Show();
    return;
  }
  // With no creator set, the game's own window is made instead.
  debugWindow_ = g_debugWindowCreator != nullptr ? g_debugWindowCreator() : MakeGameDebugWindow();
}

void CSTGSystem::DebugSetInfo(int64_t row, const std::string& key, const std::string& text) {
  if (debugWindow_ != nullptr) debugWindow_->SetInfo(row, key, text);
}

void CSTGSystem::DebugSetInfoNumber(int64_t row, const std::string& key, double value) {
  if (debugWindow_ != nullptr) debugWindow_->SetInfoNumber(row, key, value);
}

void CSTGSystem::DebugLog(const std::string& line) {
  if (debugWindow_ != nullptr) debugWindow_->WriteLog(line);
}

void CSTGSystem::DebugRemoveResource(int32_t kind, const std::string& path) {
  if (debugWindow_ != nullptr) debugWindow_->RemoveResource(kind, path);
}

// Rewrites rows 0 and 1 in place; the early return spares the formatting and conversion when
// nobody would see them.
void CSTGSystem::SetDebugRows() {
  if (debugWindow_ == nullptr) return;
  // Variable pacing has one work rate to show, 0.00 without a controller; fixed pacing shows four
  // figures, or an empty text without one.
  if (IsVariablePacing()) {
    CAutoFpsController* variable = GetAutoFpsController();
    DebugSetInfo(0, "fps",
                 platform::Utf8ToSystem(Format("(现在：%.2f)", variable != nullptr ? variable->GetWorkRate() : 0.0f)));
  } else {
    CFpsController* fixed = GetFpsController();
    DebugSetInfo(0, "fps",
                 fixed != nullptr ? platform::Utf8ToSystem(Format("(现在：%.2f,　平均：%.2f,　最大：%d,　最小：%d)",
                                                                  fixed->GetFps(), fixed->GetAverage(),
                                                                  fixed->GetMaximum(), fixed->GetMinimum()))
                                  : std::string());
  }
  stg::ShotManagerTask* shots = stg::GetShotManagerTask();
  DebugSetInfo(1, platform::Utf8ToSystem("子弹数"), Format("%d", shots != nullptr ? shots->GetShotCount() : 0));
}
