#pragma once
// The dialogue tests' task world with a stage scene: second-generation dialogues started from block
// texts through the start routine, as task 1012 of the real task list.
#include <memory>
#include <string>

#include "stg/event/event_script_vosk.h"
#include "stg/stage/stg_system.h"
#include "tests/events/event_task_world.h"

namespace eventstest {

// A block whose "Finalize" adds 1000 to the score and whose "MainLoop" adds 1 on each run.
inline std::string Block(const std::string& initialize, const std::string& mainLoop) {
  return "@Initialize { " + initialize + " }\n@MainLoop { AddScore(1); " + mainLoop +
         " }\n@Finalize { AddScore(1000); }\n";
}

class DialogueWorld : public EventTaskWorld {
 protected:
  void SetUp() override {
    EventTaskWorld::SetUp();
    scene_ = std::make_unique<CSTGSystem>();
  }
  void TearDown() override {
    tasks_.DeleteAllTasks();
    scene_.reset();
    EventTaskWorld::TearDown();
  }
  CSTGEventScriptVosk* Start(const std::string& block, std::shared_ptr<const std::string> file = nullptr,
                             const std::string& path = "script\\a\\b.txt") {
    if (!file) file = std::make_shared<const std::string>("script_event e {\n" + block + "}\n");
    CSTGEventScriptVosk::Start(path, file, std::make_shared<const std::string>(block), 1, path);
    return Running();
  }
  CSTGEventScriptVosk* Running() const { return dynamic_cast<CSTGEventScriptVosk*>(tasks_.GetTask(1012)); }
  int64_t Score() const { return scene_->GetScore().score; }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Frame();
  }
  std::unique_ptr<CSTGSystem> scene_;
};

}  // namespace eventstest
