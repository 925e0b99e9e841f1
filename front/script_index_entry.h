#pragma once
// One cached script header of the script catalogue (script_index.dat): everything the catalogue
// keeps of a script but its position in a list.
#include <cstdint>
#include <string>

struct ScriptIndexEntry {
  uint32_t fileTimeLow = 0;
  uint32_t fileTimeHigh = 0;
  int32_t type = 0;  // 0 Single, 1 Plural, 2 Stage
  int32_t scriptVersion = 1;
  int32_t inPack = 0;
  std::string path;
  std::string packEntry;
  std::string title;
  std::string text;
  std::string image;
  std::string bgm;
  std::string playLevel;
  std::string player;

  bool operator==(const ScriptIndexEntry&) const = default;
};
