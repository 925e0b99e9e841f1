#include "front/talvern_app.h"

#include <exception>
#include <new>
#include <string_view>
#include <utility>

#include "framework/file/load_work.h"
#include "framework/file/string_util.h"
#include "framework/graphics/auto_fps_controller.h"
#include "framework/graphics/camera.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/fps_controller.h"
#include "framework/graphics/pacing_mode.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_ids.h"
#include "front/catalogue/script_index.h"
#include "front/game_task_manager.h"
#include "front/key_record.h"
#include "front/program_task_creators.h"
#include "front/replay_list.h"
#include "front/snapshot_queue.h"
#include "front/system_sound.h"
#include "front/system_task.h"
#include "script/run_budget.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/heap_pages.h"
#include "platform/message_box.h"
#include "platform/path_confinement.h"
#include "platform/path_resolver.h"
#include "platform/safe_write.h"
#include "platform/window.h"
#include "stg/stage/stg_system.h"

namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
constexpr int32_t kProgramIcon = 103;

// Fixed keys, read by scan code.
constexpr int32_t kKeySpace = 0x39;
constexpr int32_t kKeyPageUp = 0xC9;
constexpr int32_t kKeyPageDown = 0xD1;
constexpr int32_t kKeyLeftCtrl = 0x1D;
constexpr int32_t kKeyRightCtrl = 0x9D;
constexpr int32_t kKeyR = 0x13;
constexpr int32_t kKeyHome = 0xC7;

// The speed keys' limits: the fixed pacer's speed-up skip and the variable pacer's target.
constexpr int32_t kFastSkip = 20;
constexpr int32_t kFastTarget = 1200;
constexpr int32_t kNormalTarget = 60;

}  // namespace

CTALVERNApp::CTALVERNApp() : creators_(MakeProgramTaskCreators()) {}

CTALVERNApp::~CTALVERNApp() { Finalize(); }

std::string CTALVERNApp::MakeTitle() {
  static const std::string format = platform::Utf8ToSystem("Sorvane～%s～");
  return Format(format.c_str(), kVersion);
}

int CTALVERNApp::Initialize() {
  frame_ = 0;
  platform::KeepLargeFreedBlocks();
  // This thread runs every script: the watchdog watches it.
  watchdog_ = std::make_unique<platform::WorkWatchdog>();
  platform::SetWorkWatchdog(watchdog_.get());
  script::run_budget::watch(watchdog_.get());
  // Loads made inside an entry are paid from its budget (outside every entry charges take nothing).
  LoadWorkScope::SetPayer(script::run_budget::charge_load);
  AddPackFile("sorvan.dat");
  StepDone("pack");

  graphics_ = std::make_unique<CDirectGraphics>();
  if (!graphics_->Init(MakeTitle(), GetDeviceSettings().fullScreen == 1 ? 1 : 0, kScreenWidth, kScreenHeight,
                       kProgramIcon)) {
    return 0;
  }
  StepDone("window_and_device");
  const platform::HWND window = graphics_->GetWindowHandle();
  camera_ = std::make_unique<CCamera>(graphics_.get());
  light_ = std::make_unique<CLight>(graphics_.get());
  textures_ = std::make_unique<CTextureManager>(graphics_.get(), 1);
  StepDone("texture_manager");
  sound_ = std::make_unique<CSystemSound>(window, 1);
  StepDone("sound_manager");
  input_ = inputBackend_ ? std::make_unique<CDirectInput>(window, std::move(inputBackend_))
                         : std::make_unique<CDirectInput>(window);
  text_ = std::make_unique<CTextRenderer>(graphics_.get());
  text_->SetColor(1, 64, 64, 255, 255, 255, 255);
  StepDone("input_and_text");

  fps_ = std::make_unique<CFpsController>();
  fps_->SetForcedSkip(GetDeviceSettings().frameSkip);
  autoFps_ = std::make_unique<CAutoFpsController>();
  fps_->ResetTiming();
  autoFps_->ResetTiming();

  stg::GetTaskCreators() = creators_;
  tasks_ = std::make_unique<CTTaskManager>();

  StepDone("pacers_and_tasks");
  platform::Sleep(100);
  platform::ActivateWindow(window);
  StepDone("settle_sleep");
  fps_->SetFps(60);

  DefineVirtualKeys(*input_, ReadKeyRecord(GetCurrentDirectory() + "config.dat"));
  // An existing directory is fine; a failure shows only when a replay is saved.
  platform::CreateDirectories(GetCurrentDirectory() + "replay");
  // A save cut off before it ended left its temporary file; those of the files the program names
  // itself (the catalogue cache, replays, HOME's snapshots) go now. Others go with their next save.
  platform::RemoveInterruptedSaves(GetCurrentDirectory(), [](std::string_view name) {
    return platform::CompareFileNames(name, kScriptIndexFile) == 0;
  });
  platform::RemoveInterruptedSaves(GetCurrentDirectory() + "replay", IsNumberedReplayFileName);
  platform::RemoveInterruptedSaves(GetCurrentDirectory() + "snapshot", SnapShotQueue::IsHomeSnapShotFileName);
  StepDone("keys_and_replay_directory");

  tasks_->AddTask(new CSystem, kSystemTaskId, 3, 7);
  StepDone("system_task");
  tasks_->ClearTasks(0);
  tasks_->AddTaskById(kTitleTaskId);
  StepDone("title");
  inputUpdates_ = speedKeysSeen_ = resetKeySeen_ = homeKeySeen_ = 0;
  return 1;
}

int CTALVERNApp::Finalize() {
  // Tasks die first, while the texture and sound managers and the input still exist.
  tasks_.reset();
  autoFps_.reset();
  fps_.reset();
  input_.reset();
  text_.reset();
  sound_.reset();
  textures_.reset();
  light_.reset();
  camera_.reset();
  graphics_.reset();
  stg::ResetTaskCreators();
  if (platform::GetWorkWatchdog() == watchdog_.get()) {
    script::run_budget::watch(nullptr);
    platform::SetWorkWatchdog(nullptr);
    LoadWorkScope::SetPayer(nullptr);
  }
  watchdog_.reset();
  return 1;
}

int CTALVERNApp::MainLoop() {
  if (watchdog_) watchdog_->BeginFrame();
  int running = 1;
  try {
    running = Frame();
    frameFailedForMemory_ = false;
  } catch (const std::bad_alloc&) {
    EndPlayUncounted(script::kOutOfMemoryMessage);
  } catch (const std::exception& e) {
    // The frame's text is system-code-page bytes; the box takes UTF-8.
    platform::ShowMessageBox("error", platform::SystemToUtf8(e.what()), platform::MB_OK);
    // A return to a menu asked for by the call that threw is still owed.
    tasks_->PerformPendingReturn();
  }
  AfterFrame();
  return running;
}

void CTALVERNApp::AfterFrame() {
  if (!watchdog_) return;
  const bool slowStretch = watchdog_->EndFrame();
  if (GetSTGSystem() == nullptr) return;  // only a play's scripts can be made to stop
  if (watchdog_->Alarms() & platform::kMemoryAlarm) EndPlayUncounted(script::kOutOfMemoryMessage);
  else if (slowStretch) EndPlayUncounted(script::kSlowFramesMessage);
}

void CTALVERNApp::EndPlayUncounted(const char* message) {
  // A play ends and its memory goes with its tasks, before anything else is asked of the heap; the
  // box's texts are literals.
  const bool inPlay = GetSTGSystem() != nullptr;
  if (inPlay) {
    script::run_budget::note_unrecorded_end();
    tasks_->ReturnToMenu(1);  // back to the script list
  }
  tasks_->PerformPendingReturn();
  if (inPlay || !frameFailedForMemory_) platform::ShowMessageBox("error", message, platform::MB_OK);
  frameFailedForMemory_ = true;
}

bool CTALVERNApp::FreshInput(int32_t& seen) const {
  const bool fresh = seen != inputUpdates_;
  seen = inputUpdates_;
  return fresh;
}

int CTALVERNApp::Frame() {
  if (FreshInput(homeKeySeen_) && input_->GetKeyboardKeyState(kKeyHome) == KEY_PUSH) {
    if (CSystem* system = GetSystemTask()) system->TakeSnapShot();
  }
  graphics_->SetViewport(0, 0, kScreenWidth, kScreenHeight);
  const bool variable = IsVariablePacing();

  CSystem* system = GetSystemTask();
  if (system == nullptr || !system->IsSlowFrame()) {
    input_->Update();
    ++inputUpdates_;
    tasks_->WorkAll();
  }
  camera_->Update();
  if (IsRunning() == 0) return 0;

  const bool draw = variable ? autoFps_->IsDrawFrame() : !(fps_->IsSkipFrame() || fps_->IsForcedSkipFrame());
  if (draw) {
    sound_->Update();
    // While a stage runs the pass starts clipped to the play field.
    if (CSTGSystem* scene = GetSTGSystem(); scene != nullptr && scene->fieldViewportFlag == 1) {
      const stg::PlayField field = stg::GetPlayField();
      graphics_->SetViewport(field.left, field.top, field.width, field.height);
    }
    graphics_->BeginScene();
    {
      // Drawing code draws its random numbers from the visual generator.
      CRenderPassScope renderPass(this);
      tasks_->Render();
    }
    if (CSystem* snapShots = GetSystemTask(); snapShots != nullptr && snapShots->HasSnapShots()) {
      snapShots->WriteSnapShots();
    }
    graphics_->EndScene();
  }
  if (variable) {
    autoFps_->Wait();
  } else {
    fps_->Wait();
  }
  tasks_->PostFrame();
  // A request is kept until a drawn frame has written it.
  if (CSystem* snapShots = GetSystemTask(); draw && snapShots != nullptr && snapShots->HasSnapShots()) {
    snapShots->EndSnapShots();
  }

  if (FreshInput(speedKeysSeen_)) SpeedKeys();
  if (FreshInput(resetKeySeen_) && input_->GetKeyboardKeyState(kKeyR) == KEY_PULL) {
    tasks_->ClearTasks(0);
    tasks_->AddTaskById(kTitleTaskId);
    return 1;
  }
  if (frame_ % 60 == 0 && variable) {
    static const std::string format = platform::Utf8ToSystem("Sorvane～%s～[Work：%.2ffps、Draw：%.2ffps]");
    platform::SetWindowText(graphics_->GetWindowHandle(),
                            Format(format.c_str(), kVersion, autoFps_->GetWorkRate(), autoFps_->GetDrawRate()));
  }
  ++frame_;
  return 1;
}

void CTALVERNApp::SpeedKeys() {
  auto setSkip = [this](int32_t k) {
    // Setting the skip restarts its count: only on a change.
    if (fps_->GetSkip() != k) fps_->SetSkip(k);
  };
  const int32_t space = input_->GetKeyboardKeyState(kKeySpace);
  if (space == KEY_HOLD) {
    if (fps_->GetSkip() < kFastSkip) setSkip(kFastSkip);
    if (autoFps_->GetTargetFps() < kFastTarget) autoFps_->SetTargetFps(kFastTarget);
  } else if (space == KEY_PULL) {
    setSkip(0);
    autoFps_->SetTargetFps(kNormalTarget);
  }
  if (input_->GetKeyboardKeyState(kKeyPageUp) == KEY_PULL) {
    if (fps_->GetSkip() < kFastSkip) setSkip(fps_->GetSkip() + 2);
    if (autoFps_->GetTargetFps() < kFastTarget) autoFps_->SetTargetFps(autoFps_->GetTargetFps() + 120);
    if (input_->GetKeyboardKeyState(kKeyLeftCtrl) == KEY_HOLD || input_->GetKeyboardKeyState(kKeyRightCtrl) == KEY_HOLD) {
      setSkip(kFastSkip);
      autoFps_->SetTargetFps(kFastTarget);
    }
  } else if (input_->GetKeyboardKeyState(kKeyPageDown) == KEY_PULL) {
    setSkip(0);
    autoFps_->SetTargetFps(kNormalTarget);
  }
}
