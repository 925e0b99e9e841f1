#pragma once
// The task that lives for the whole run (task 0, work layer 3, render layer 7, kept by every scene
// clear): the slow-down requests that make the frame skip its logic, the return to a menu, the
// frame-rate corner, the score board's digits, the system images and sounds, the "Option" record,
// the list of selectable players and the front end's memory between scenes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/task/task_work_space.h"
#include "front/player_script_scan.h"
#include "front/script_index_entry.h"
#include "front/snapshot_queue.h"
#include "stg/stage/player_select_info.h"

class CSystem : public CTaskWorkSpace {
 public:
  // The front end's memory between scenes; each menu reads its part when made and writes it back
  // when it goes.
  struct SelectMemory {
    int32_t listParameter = 0;
    int32_t titleCursor = 0;
    // Cursor and page of the list modes All, Single, Plural and Stage.
    std::array<std::array<int32_t, 2>, 4> listCursorAndPage{};
    std::vector<int32_t> directoryCursors;
    std::vector<int32_t> directoryPages;
    std::string currentDirectory = "script";
    std::string lastReplayName;
    int32_t playerSelectCursor = 0;
    int32_t playerSelectPage = 0;
    CPlayerSelectInfo lastPlayer;
    std::string lastPlayerText = "NULL";  // the #Player text lastPlayer was chosen under; "NULL": none
  };

  // Loads the system images and sounds, renders the digit textures "B0" ... "B9", reads the
  // "Option" record and builds the player list; becomes the system task. A script's run-time error
  // leaves the play for the script list through it while it lives.
  CSystem();
  // Deletes the system images its own loads made.
  ~CSystem() override;

  void Work() override {}
  // The frame-rate corner.
  void Render() override;
  void PostFrame() override {}
  void OnSuspend() override {}
  void OnResume() override {}

  // Slow-down of one side (0 the player's, 1 the enemies' and the stage's): request = max(level, 0),
  // and the count starts again. 1.
  int32_t SetSlow(int32_t index, int32_t level);
  // Whether this frame's logic is skipped: with m the larger request, false for m = 0, else the
  // count advances and logic runs when it is a multiple of m + 1. The frame calls it once.
  bool IsSlowFrame();
  int32_t GetSlowRequest(int32_t index) const { return index == 0 || index == 1 ? slow_[index] : 0; }
  int32_t GetSlowCounter() const { return slowCounter_; }

  // Mode 0 the title, 1 the script list (the game task manager's return, deferred during a pass).
  void ReturnToMenu(int32_t mode);
  bool IsReturnToMenuPending() const;

  // Snapshots (see front/snapshot_queue.h). HOME's three pictures; a script's rectangle of the
  // screen into a file below the program directory's "snapshot\", "script\" or "player\" (true
  // when queued); the frame writes the queue after its render pass and ends it after a drawn frame.
  bool TakeSnapShot() { return snapShots_.TakeSnapShot(); }
  bool SaveSnapShot(const std::string& path, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return snapShots_.SaveSnapShot(path, left, top, right, bottom);
  }
  void WriteSnapShots() { snapShots_.WriteSnapShots(); }
  void EndSnapShots() { snapShots_.EndSnapShots(); }
  bool HasSnapShots() const { return !snapShots_.IsEmpty(); }
  const SnapShotQueue& GetSnapShots() const { return snapShots_; }

  // The score board's digits (see stg/stage/system_services.h).
  void DrawNumber(float x, float y, int64_t value, int32_t size, int32_t digits, int32_t backing, uint32_t colour);

  // The "Option" record: the player-select skip option (0: skipped while the skip key is held, 1:
  // skipped unless it is held) and the player policy for scripts without #Player (0, 1, 2).
  int32_t GetPlayerSelectSkipOption() const;
  int32_t GetPlayerPolicy() const;
  const std::array<uint8_t, 24>& GetOptionRecord() const { return option_; }

  // "SERAN", "TOVELA", then the player scripts found under player\, in name order.
  std::vector<std::string> GetPlayerList() const { return playerList_; }
  // The player scripts of that list as found (a file, or an archive with its entry names).
  const std::vector<PlayerScriptEntry>& GetPlayerEntries() const { return playerEntries_; }

  SelectMemory& GetSelectMemory() { return memory_; }
  std::vector<ScriptIndexEntry>& GetOldScriptIndex() { return oldScriptIndex_; }
  std::vector<ScriptIndexEntry>& GetNewScriptIndex() { return newScriptIndex_; }

 private:
  void LoadImages();
  void MakeDigitTextures();
  void ReadOptionRecord();
  void BuildPlayerList();

  std::array<int32_t, 2> slow_{0, 0};
  int32_t slowCounter_ = 0;
  std::array<uint8_t, 24> option_{};
  std::vector<ScriptIndexEntry> oldScriptIndex_;
  std::vector<ScriptIndexEntry> newScriptIndex_;
  std::vector<std::string> playerList_;
  std::vector<PlayerScriptEntry> playerEntries_;
  SelectMemory memory_;
  std::vector<std::string> ownImages_;  // the system images this task's loads made
  SnapShotQueue snapShots_;
};

// The system task (set by its constructor, cleared by its destructor).
CSystem* GetSystemTask();
