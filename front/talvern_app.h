#pragma once
// The program's application object: builds the engine's singletons in a fixed order, defines the
// virtual keys from the "Key" record, adds the system task and the title, runs one frame per
// MainLoop (HOME's snapshots, input and work unless the slow-down skips them, camera, drawing and
// the snapshots' writing unless the pacer drops it, pacing, the post-frame pass, the speed keys, R back to the title, the frame-rate title) and
// deletes the singletons in reverse order.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/app/game_app_base.h"
#include "platform/input/input_backend.h"
#include "platform/work_watchdog.h"
#include "stg/stage/task_creators.h"

class CAutoFpsController;
class CCamera;
class CDirectGraphics;
class CDirectInput;
class CFpsController;
class CLight;
class CSystemSound;
class CTTaskManager;
class CTextRenderer;
class CTextureManager;

class CTALVERNApp : public CGameAppBase {
 public:
  static constexpr const char* kVersion = "v1.00a";

  // The creators of the program's own classes are filled in; the rest come with their classes.
  CTALVERNApp();
  ~CTALVERNApp() override;

  int Initialize() override;
  int Finalize() override;
  int MainLoop() override;

  // "Sorvane～v1.00a～", in system-code-page bytes.
  static std::string MakeTitle();

  // Before Initialize: the creators the program installs (tests put probes in), and the input
  // back end the input object reads (null: the real devices).
  stg::TaskCreators& GetTaskCreators() { return creators_; }
  void SetInputBackend(std::unique_ptr<platform::InputBackend> backend) { inputBackend_ = std::move(backend); }
  // Told the name of each start-up step as it ends (the start-up benchmark's breakdown).
  void SetStartUpStepHook(std::function<void(const char* step)> hook) { stepHook_ = std::move(hook); }

  int32_t GetFrameCounter() const { return frame_; }
  // How many frames ran their logic (input update and work pass) so far.
  int32_t GetLogicFrameCount() const { return inputUpdates_; }
  CDirectGraphics* GetGraphics() const { return graphics_.get(); }
  CDirectInput* GetInput() const { return input_.get(); }
  CTTaskManager* GetTaskManager() const { return tasks_.get(); }
  CFpsController* GetFpsController() const { return fps_.get(); }
  CAutoFpsController* GetAutoFpsController() const { return autoFps_.get(); }
  CSystemSound* GetSound() const { return sound_.get(); }

 private:
  int Frame();
  // What the watchdog saw of the frame just run: the process past its memory line, or frames slow for
  // its stretch, ends the play.
  void AfterFrame();
  // Ends the play under way, if any, for a reason nothing counted (its recording stops), with one box.
  // A failure that repeats outside a play shows its box once.
  void EndPlayUncounted(const char* message);
  void SpeedKeys();
  // A fixed key's test acts at most once per input update: during a slow-down the key states stay
  // as they were for several frames.
  bool FreshInput(int32_t& seen) const;
  void StepDone(const char* step) {
    if (stepHook_) stepHook_(step);
  }

  int32_t frame_ = 0;
  bool frameFailedForMemory_ = false;
  stg::TaskCreators creators_;
  std::unique_ptr<platform::InputBackend> inputBackend_;
  std::function<void(const char*)> stepHook_;
  // Watches the game thread's work; made first, gone last.
  std::unique_ptr<platform::WorkWatchdog> watchdog_;
  // Destroyed in reverse: the task manager first, the graphics object last.
  std::unique_ptr<CDirectGraphics> graphics_;
  std::unique_ptr<CCamera> camera_;
  std::unique_ptr<CLight> light_;
  std::unique_ptr<CTextureManager> textures_;
  std::unique_ptr<CSystemSound> sound_;
  std::unique_ptr<CTextRenderer> text_;
  std::unique_ptr<CDirectInput> input_;
  std::unique_ptr<CFpsController> fps_;
  std::unique_ptr<CAutoFpsController> autoFps_;
  std::unique_ptr<CTTaskManager> tasks_;
  int32_t inputUpdates_ = 0;
  int32_t speedKeysSeen_ = 0;
  int32_t resetKeySeen_ = 0;
  int32_t homeKeySeen_ = 0;
};
