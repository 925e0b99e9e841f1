#pragma once
// The player chosen for a play: its files, the texts the player select shows, the short name replay
// lists show, and its built-in type (0 and 1 the first built-in character's shot types, 10 and 11 the
// second's, -1 a player script).
#include <cstdint>
#include <string>

struct CPlayerSelectInfo {
  std::string playerFile;
  std::string packFile;
  std::string menuText;
  std::string description;
  std::string picture;
  std::string replayName;
  int32_t builtInType = 0;
};
