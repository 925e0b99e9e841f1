#pragma once
// The services the game layers reach, for tests: a task list of their own, the system task present,
// a return to a menu recorded as pending (and never performed), and the system sounds recorded.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/task/task_manager.h"
#include "stg/stage/system_services.h"

namespace testsupport {

class RecordingServices : public stg::SystemServices {
 public:
  CTaskManager& GetTaskManager() override { return tasks; }
  int32_t AddTaskById(int32_t) override { return 0; }
  bool HasSystemTask() const override { return true; }
  int32_t SetSlow(int32_t, int32_t) override { return 1; }
  void ReturnToMenu(int32_t) override { returnPending = true; }
  bool IsReturnToMenuPending() const override { return returnPending; }
  bool SaveSnapShot(const std::string&, int32_t, int32_t, int32_t, int32_t) override { return false; }
  void DrawNumber(float, float, int64_t, int32_t, int32_t, int32_t, uint32_t) override {}
  int32_t PlaySystemSE(int32_t id) override {
    sounds.push_back(id);
    return 1;
  }

  CTaskManager tasks;
  bool returnPending = false;
  std::vector<int32_t> sounds;
};

}  // namespace testsupport
