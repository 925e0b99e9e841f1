#pragma once
// The stage world with what the backgrounds look at: a real effect manager (task 1011) in which
// marker effects stand for a bomb, the border and the time stop, a probe spell-card background
// (task 1003), and a probe second-generation stage script with drawing routines that log the
// drawing state they run under.
#include <memory>
#include <string>
#include <vector>

#include "framework/task/task_ids.h"
#include "script/script_vosk_base.h"
#include "stg/background/background_base.h"
#include "tests/stage/stage_world.h"

namespace stagetest {

// A second-generation script as a task: compiled from the text, its routines may call
// LogDrawState() (appends "alpha r g b" to `drawStates`) and SetDrawAlpha(a).
class ProbeScriptTask : public CTaskWorkSpace, public CSTGScriptVoskBase {
 public:
  explicit ProbeScriptTask(const std::string& text);
  ~ProbeScriptTask() override;
  std::vector<std::string> drawStates;
};

class BackgroundWorld : public StageWorld {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds or removes a marker effect of a fixed id (65538 bomb, 65539 border, 65542 time stop).
  void SetEffect(int32_t id, bool on);
  // Adds the background under its id with the factory's layers (3/0; the stage layers 3/1 and 3/6).
  template <class T>
  T* Add(T* background, int32_t id = kStageBackgroundTaskId) {
    const int32_t render = id == kStageBottomLayerTaskId ? 1 : id == kStageTopLayerTaskId ? 6 : 0;
    services_->tasks.AddTask(background, id, 3, render);
    return background;
  }
  // A probe task as 1003 (a spell-card background) present or gone.
  void SetSpellBackground(bool on);
  ProbeScriptTask* AddStageScript(const std::string& text);
  // Draws one frame of the listed tasks' render layers 0-7 onto a black screen and reads (x, y).
  uint32_t RenderAndRead(int x, int y);

  std::vector<std::pair<std::string, std::string>> boxes_;
  int returnsToList_ = 0;
};

}  // namespace stagetest
