#pragma once
// Saving the replay of a play that ended: the question (task 2) whether to save it, or the notice
// that it cannot be saved after a continue, and the slot select (task 3) with the script's ten replay
// slots, whose choice opens the name entry (front/replay_name_entry.h). Every way out returns to the
// script list.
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
