/*
 * Defines the graphic and direction names as script variables, numbering the graphics by a running
 * counter.
 */
#include "stg/shot/firstgen_shot_constants.h"

#include <string>

#include "script/firstgen/script_base.h"

namespace stg {

void RegisterFirstGenShotConstants(CScriptBase& script) {
  static const char* const kColours[] = {"RED", "GREEN", "BLUE", "YELLOW", "PURPLE", "AQUA", "WHITE"};
  static const char* const kRows[] = {"01", "02", "03", "04", "05", "11", "12", "21", "22", "23", "31", "32"};
  // The colour varies fastest: RED01 is 256, WHITE01 262, RED02 263. Reordering or inserting a
  // name in either table renumbers those after it.
  int value = 256;
  for (const char* row : kRows)
    for (const char* colour : kColours) script.AddVariable(std::string(colour) + row, value++);
  script.AddVariable("ToPlayer", 65536);
  script.AddVariable("PLAYER", 0);
  script.AddVariable("ABSOLUTE", 1);
  script.AddVariable("SEQUENCE", 2);
  script.AddVariable("NULL", 2147483647);
}

}  // namespace stg
