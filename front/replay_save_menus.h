#pragma once
// Saving the replay of a play that ended: the question (task 2) whether to save it, or the notice
// that it cannot be saved after a continue; the slot select (task 3) with the script's ten replay
// slots; and the name entry (task 1) that spells the name on a character grid and writes the file.
// Every way out returns to the script list.
#include <array>
#include <cstdint>
#include <string>

#include "front/replay_list.h"
#include "stg/menu/menu_base.h"

class CBReplaySave : public CMenuBase {
 public:
  CBReplaySave();
  void Work() override;
  void Render() override;

  int32_t canSave = 0;  // the scene's recording flag when the question opened
};

class CReplaySaveSelect : public CMenuBase {
 public:
  CReplaySaveSelect();
  void Work() override;
  void Render() override;

  std::array<std::string, 10> slotLines;
  std::array<std::array<uint8_t, kReplayHeaderSize>, 10> slotHeaders{};
};

// The character grid: 6 rows of 16 cells, each appending its text to the name, up to 8 bytes; the
// last cell ends the entry.
class CNameEntryBase : public CMenuBase {
 public:
  static constexpr int32_t kEndColumn = 15, kEndRow = 5;
  static constexpr size_t kNameLimit = 8;

  CNameEntryBase() = default;
  // The grid and its 96 items, the cursor on the first cell.
  void Reset() override;
  // OK on a cell appends its text (on the end cell an empty name becomes "NONAME"); cancel erases
  // the last byte.
  void TypingStep();
  bool OnEndCell() const { return column == kEndColumn && row == kEndRow; }

  std::string name;
  std::array<std::array<std::string, 16>, 6> grid;
};

class CReplayNameEntry : public CNameEntryBase {
 public:
  // The replay file of the chosen slot, relative to the program directory.
  explicit CReplayNameEntry(std::string replayFile);
  void Work() override;
  void Render() override;

  std::string fileName;
};

// Back to the script list (after the calling menu's Work; the menu is gone then).
void ReturnToScriptList();
