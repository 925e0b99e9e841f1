#pragma once
// The "Key" record of config.dat (52 bytes, little-endian): the joypad buttons of the game's roles
// and joypad 0's axis threshold, taken only when its first 16 bytes hold "KEY002" and a NUL. Button
// numbers count as CDirectInput::AddVirtualKey counts them (0 to 3 the stick directions).
#include <cstdint>
#include <string>

class CDirectInput;

struct KeyRecord {
  int32_t shot = 5;
  int32_t bomb = 7;
  int32_t slow = 6;
  int32_t skip = 8;
  int32_t ok = 5;
  int32_t cancel = 7;
  int32_t threshold = 500;
  int32_t pause = 9;
  int32_t user = -1;  // no default button: the user key has no pad binding
};

// The defaults, or the record of the config.dat at that path when it is there with its tag.
KeyRecord ReadKeyRecord(const std::string& configPath);

// Joypad 0's threshold, then the fourteen virtual keys in their order of adds (0, 1, 2, 3, 4, 5, 6,
// 7, 10, 8, 9, 11, 12, 13), each on its keyboard key and a button of joypad 0.
void DefineVirtualKeys(CDirectInput& input, const KeyRecord& keys);
