#pragma once
// Loading a boss file into the play's plural path list: a single boss script, or a plural file whose
// steps are read from the same source the file came from (disk, or the main script's pack).
#include <cstdint>
#include <string>

#include "stg/stage/plural_path_data.h"
#include "stg/stage/script_path_list.h"

// What one load found out about its boss file.
struct CSTGBossFileRecord {
  int32_t pluralFlag = 0;    // the file holds plural path data
  int32_t fromPackFlag = 0;  // read from the main script's pack, not the disk
  std::string path;          // as the script gave it
};

struct BossFileLoad {
  CSTGBossFileRecord record;
  PluralReadFailure failure = PluralReadFailure::None;
  std::string failedPath;  // the boss file or step that is missing or has no "SetLife"
};

// Clears the list, reads program directory + path (disk first, else the entry of that name in program
// directory + script pack path when there is a pack) and adds its steps: one record (0, 0, path) for
// a single script. On success the current step is 0; after a failed step the records read before it
// stay.
BossFileLoad LoadBossFile(const std::string& path, const std::string& programDirectory,
                          const std::string& scriptPackPath, ScriptPathList& list);
