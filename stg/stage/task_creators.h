#pragma once
// The one table through which the program creates the game's tasks: the game task manager's
// factory rows, and the tasks a stage start and the stage scene make. Each issue that brings one
// of these classes fills its entry (the front end fills the table at start-up); tests put small
// probe tasks in. An entry left empty creates nothing: the factory answers 0 for its id without a
// message, and a stage start goes on without that task.
//
// A creator only constructs; the caller adds the task under its id and layers (and owns it from
// then on). A creator may return null, which counts as "created nothing".
#include <cstdint>
#include <functional>
#include <string>

class CTaskWorkSpace;

namespace stg {

using TaskCreator = std::function<CTaskWorkSpace*()>;

// The stage script (task 1009) with what the stage start reads of it right after construction.
struct StageScriptTask {
  CTaskWorkSpace* task = nullptr;
  bool hasBackground = false;  // the script has a "BackGround" routine
};

struct TaskCreators {
  // Factory rows, by task id (the layers are the factory's).
  TaskCreator system;            // 0     CSystem
  TaskCreator replaySave;        // 2     CBReplaySave
  TaskCreator replaySaveSelect;  // 3     CReplaySaveSelect
  TaskCreator title;             // 4     CTitle (also at start-up and on the R key)
  TaskCreator stageScene;        // 1001  CSTGSystem
  TaskCreator enemyManager;      // 1007  CSTGTaskEnemy
  TaskCreator shotManager;       // 1008  CSTGTaskShot
  TaskCreator hitManager;        // 1010  CSTGTaskHit
  TaskCreator effectManager;     // 1011  CSTGTaskEffect
  TaskCreator itemManager;       // 1013  CSTGItemManager
  TaskCreator continueMenu;      // 1015  CSTGContinue
  TaskCreator stageClear;        // 1016  CSTGStageClear

  // Stage start: the player (task 1006), a built-in type (0, 1, 10, 11; null for another) or a
  // player script at an internal path.
  std::function<CTaskWorkSpace*(int32_t type)> builtinPlayer;
  std::function<CTaskWorkSpace*(const std::string& path)> playerScript;
  // Stage start: the stage script (task 1009) at an internal path (empty: no stage file).
  std::function<StageScriptTask(const std::string& path)> stageScript;
  // Stage start: the stage background (task 1002).
  TaskCreator scriptBackground;      // CSTGBackGround_Script
  TaskCreator defaultBackground;     // CSTGBackGround_Default
  TaskCreator iceMountainBackground; // CSTGBackGround_IceMountain
  std::function<CTaskWorkSpace*(const std::string& image, float speedX, float speedY)> userBackground;
  // Spell cards: the spell-card background (task 1003).
  TaskCreator spellCardBackground;         // CSTGBackGround_SpellCard
  TaskCreator spellCardDefaultBackground;  // CSTGBackGround_SpellCardDefault
  // The stage scene's post-frame pass: the pause menu (task 1014).
  TaskCreator pause;                 // CSTGPause
};

// The program's table. Empty until the front end (or a test) fills it.
TaskCreators& GetTaskCreators();
// Empties every entry (the program's end, a test's teardown).
void ResetTaskCreators();

}  // namespace stg
