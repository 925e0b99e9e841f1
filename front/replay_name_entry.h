#pragma once
// The last step of saving a replay: the name entry (task 1) that spells the replay's name on a
// character grid and writes the file of the slot chosen, then returns to the script list.
#include <array>
#include <cstdint>
#include <string>

#include "stg/menu/menu_base.h"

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
