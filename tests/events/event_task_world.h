#pragma once
// The dialogue tests' world with a game task list behind the services: probe tasks under the stage
// script's id 1009 and the player's 1006 that count their Works, and frames run over the whole list.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/message_box.h"

#include "framework/task/task_manager.h"
#include "stg/stage/system_services.h"
#include "tests/effect/effect_world.h"
#include "tests/events/events_world.h"

namespace eventstest {

struct CountingTask : CTaskWorkSpace {
  void Work() override { ++works; }
  int32_t works = 0;
};

class EventTaskWorld : public EventsWorld {
 protected:
  void SetUp() override {
    EventsWorld::SetUp();
    services_.tasks = &tasks_;
    stg::InstallSystemServices(&services_);
    stageScript_ = new CountingTask;
    tasks_.AddTask(stageScript_, 1009, 4, 4);
    player_ = new CountingTask;
    tasks_.AddTask(player_, 1006, 1, 3);
    platform::SetMessageBoxHook([this](std::string_view caption, std::string_view text, unsigned) {
      boxes_.emplace_back(std::string(caption), std::string(text));
      return platform::IDOK;
    });
  }
  void TearDown() override {
    tasks_.DeleteAllTasks();
    platform::SetMessageBoxHook({});
    stg::InstallSystemServices(nullptr);
    EventsWorld::TearDown();
  }
  // One frame of the list: every work layer, then every render layer.
  void Frame() {
    tasks_.Work();
    tasks_.Render();
  }
  int32_t WorkCounter(int32_t id) const {
    CTaskWorkSpace* t = tasks_.GetTask(id);
    return t != nullptr ? t->GetWorkCounter() : -99;
  }
  int32_t Param(int32_t id) const {
    CTaskWorkSpace* t = tasks_.GetTask(id);
    return t != nullptr ? t->GetTaskParam() : -99;
  }

  CTaskManager tasks_;
  effecttest::TestServices services_;
  CountingTask* stageScript_ = nullptr;
  CountingTask* player_ = nullptr;
  std::vector<std::pair<std::string, std::string>> boxes_;  // caption, text
};

}  // namespace eventstest
