#pragma once
// What the game layers (stage scene, player, shots, enemies, effects, builtins) ask of the
// application above them: the game task manager with its factory, the system task's slow-down,
// return to a menu, snapshots and score-board digits, and the system sounds. The front end
// implements it and installs it while its game task manager exists; GetSystemServices() answers
// null before and after.
//
// Any of these may be called from inside a task's Work, Render or PostFrame or an effect layer.
// ReturnToMenu is then deferred: it takes effect as soon as the task call that asked for it
// returns, before the next task runs; until then IsReturnToMenuPending() is true, and the walks
// of the ending scene (enemies, shots, effects) stop as soon as they see it.
#include <cstdint>
#include <string>

class CTaskManager;

namespace stg {

// The installed services' task list, or null without services.
CTaskManager* GetGameTaskManager();

class SystemServices {
 public:
  virtual ~SystemServices() = default;

  // Creates the task of a known id with its class and layers (the creators of task_creators.h).
  // 1 added; 0 when the id is listed already, when its creator is not filled in (no message), or
  // for an id the factory does not know (a message box says so).
  virtual int32_t AddTaskById(int32_t id) = 0;

  // The system task (task 0). The calls below act only while it exists; otherwise they do nothing
  // and answer 0 or false.
  virtual bool HasSystemTask() const = 0;
  // Slow-down request of one side (0 the player's, 1 the enemies' and the stage's): logic runs on
  // one frame in level + 1; a negative level is 0. Restarts the slow-down count. 1.
  virtual int32_t SetSlow(int32_t index, int32_t level) = 0;
  // Ends the scene: mode 0 back to the title, 1 back to the script list. Deferred as said above; a
  // second request before the first is performed, or one made while a scene clear runs, is dropped.
  virtual void ReturnToMenu(int32_t mode) = 0;
  virtual bool IsReturnToMenuPending() const = 0;
  // Queues a snapshot of the screen rectangle into a file under the program directory; true when
  // queued.
  virtual bool SaveSnapShot(const std::string& path, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) = 0;
  // The score board's digits: value (its magnitude when negative) in at least `digits` decimal
  // digits (0 gives one), each size / 2 wide and size high from (x, y); with backing 1 and a stage
  // scene, the frame image under each digit is drawn first. Colour is ARGB.
  virtual void DrawNumber(float x, float y, int64_t value, int32_t size, int32_t digits, int32_t backing,
                          uint32_t colour) = 0;

  // Plays system sound `id` (0 to 16) at the next sound update: 1, or 0 for an id without a sound.
  virtual int32_t PlaySystemSE(int32_t id) = 0;

 private:
  // The one task list (GetTask, AddTask, DeleteTask, SetWorkEnable, SetTaskParam ...); the game
  // layers reach it through GetGameTaskManager() only.
  virtual CTaskManager& GetTaskManager() = 0;
  friend CTaskManager* GetGameTaskManager();
};

// Null removes them.
void InstallSystemServices(SystemServices* services);
SystemServices* GetSystemServices();

}  // namespace stg
