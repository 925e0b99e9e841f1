#pragma once
// The script detail panel (task 7): the picture, name, type and description of the script under the
// list's cursor; with the focus, a line for normal play and one per replay of the script. OK on a
// line goes to the player select or starts the play (a replay always starts at once).
#include <cstdint>
#include <string>
#include <vector>

#include "front/catalogue/script_info.h"
#include "front/replay_list.h"
#include "stg/menu/menu_base.h"

class CSelectScriptB : public CMenuBase {
 public:
  CSelectScriptB(CScriptInfo script, int32_t listMode);
  // Deletes its three texts and the picture when its own load made it.
  ~CSelectScriptB() override;
  void Work() override;
  void Render() override;

  // The normal-play line and the script's replays found under replay\ (numbered slots, then any other
  // file of the script).
  void BuildReplayList();

  int32_t mode;
  int32_t leaveCounter = 0;
  CScriptInfo info;
  std::vector<ReplayListEntry> replays;
  int32_t perPage = 10;
  int32_t startRequested = 0;  // set by the player select when a player has been chosen
  int32_t toPlayerSelect = 0;
  // The archive the player select's choice registered (empty: none); unregistered again when the
  // play then fails to start.
  std::string choicePackRegistered;

 private:
  // Starts the play of a line (0 normal play); on failure the focus goes back to the list.
  void StartGame(int32_t line);
  void RestoreAfterFailedStart();

  int32_t chosenLine_ = 0;
  bool ownImage_ = false;
};

// The panel of task 7; null when there is none.
CSelectScriptB* GetScriptPanel();
void DeleteScriptPanel();
