/*
 * Lets stage code reach the task manager, the system task and the system sounds through one
 * interface. A single stateless object forwards each call and looks its target up anew, so a
 * caller needs no check of its own: without the system task or the sounds, a call does nothing or
 * gives 0 or false.
 */
#include "front/game_system_services.h"

#include "front/game_task_manager.h"
#include "front/system_sound.h"
#include "front/system_task.h"
#include "stg/stage/system_services.h"

namespace {

class GameSystemServices : public stg::SystemServices {
 public:
  // No null check is needed: the manager sets its global pointer before it installs this object,
  // and removes this object before it clears the pointer.
  CTaskManager& GetTaskManager() override { return *GetGameTaskManager(); }
  int32_t AddTaskById(int32_t id) override { return GetGameTaskManager()->AddTaskById(id); }

  bool HasSystemTask() const override { return GetSystemTask() != nullptr; }
  int32_t SetSlow(int32_t index, int32_t level) override {
    CSystem* system = GetSystemTask();
    return system != nullptr ? system->SetSlow(index, level) : 0;
  }
  void ReturnToMenu(int32_t mode) override {
    if (CSystem* system = GetSystemTask()) system->ReturnToMenu(mode);
  }
  bool IsReturnToMenuPending() const override {
    CSystem* system = GetSystemTask();
    return system != nullptr && system->IsReturnToMenuPending();
  }
  bool SaveSnapShot(const std::string& path, int32_t left, int32_t top, int32_t right, int32_t bottom) override {
    CSystem* system = GetSystemTask();
    return system != nullptr && system->SaveSnapShot(path, left, top, right, bottom);
  }
  void DrawNumber(float x, float y, int64_t value, int32_t size, int32_t digits, int32_t backing,
                  uint32_t colour) override {
    if (CSystem* system = GetSystemTask()) system->DrawNumber(x, y, value, size, digits, backing, colour);
  }

  int32_t PlaySystemSE(int32_t id) override {
    CSystemSound* sound = GetSystemSound();
    return sound != nullptr ? sound->PlaySystemSE(id) : 0;
  }
};

GameSystemServices g_services;

}  // namespace

void InstallGameSystemServices() { stg::InstallSystemServices(&g_services); }

void RemoveGameSystemServices() {
  // Services installed by someone else in the meantime stay in place.
  if (stg::GetSystemServices() == &g_services) stg::InstallSystemServices(nullptr);
}
