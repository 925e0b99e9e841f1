#pragma once
// The end of a play of script\sub\boss.txt ("Boss") in the real program: the stage scene with the
// recording flag given, and the replay-save question the stage clear makes at its end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "stg/stage/stg_system.h"
#include "tests/front/front_driver.h"

namespace fronttest {

constexpr const char* kScript = "script\\sub\\boss.txt";
constexpr const char* kTitle = "Boss";

class ReplaySaveScene : public ::testing::Test {
 protected:
  void Open(int32_t recording, std::vector<std::pair<std::string, std::string>> files = {}) {
    d_.reset();  // one program at a time
    d_ = std::make_unique<FrontDriver>(std::move(files));
    ASSERT_TRUE(d_->driver().Started());
    ASSERT_TRUE(d_->driver().StartPlay([recording] {
      CTTaskManager* tasks = GetGameTaskManager();
      if (!tasks->AddTask(new CSTGSystem, 1001, 0, 7)) return false;
      CSTGSystem* scene = GetSTGSystem();
      scene->SetScriptPath(kScript);
      scene->SetReplayIdText(kScript, kTitle);
      scene->recordingFlag = recording;
      return true;
    }));
    ASSERT_EQ(GetGameTaskManager()->AddTaskById(2), 1);
  }
  std::unique_ptr<FrontDriver> d_;
};

}  // namespace fronttest
