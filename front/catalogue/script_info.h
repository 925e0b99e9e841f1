#pragma once
// The catalogue record of one script, as the script lists show it and the detail panel starts it.
#include <cstdint>
#include <string>

struct CScriptInfo {
  int32_t type = 0;  // 0 Single, 1 Plural, 2 Stage, 4 a directory entry of the directory list
  int32_t index = 0;  // position in its list
  std::string path;   // relative to the program directory; for an archive's script, the archive
  std::string title;
  std::string text;
  std::string image;
  std::string playLevel;
  int32_t scriptVersion = 1;
  std::string packEntry;  // the entry inside the archive; empty for a plain file
  int32_t inPack = 0;
  std::string bgm = "bgm\\bgm.wav";
  int32_t isDirectory = 0;
  uint32_t fileTimeLow = 0;  // last write of the file (of the archive for its entries)
  uint32_t fileTimeHigh = 0;
  std::string player;  // the #Player text
};
