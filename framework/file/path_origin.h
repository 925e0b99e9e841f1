#pragma once
// Where a path handed to a loader comes from. A path built from outside input (script text, a script
// header, a replay or data file) must stay inside the program directory, and one that would leave it
// counts as a missing file; the engine's own paths (its program directory joined to fixed names, a
// tool's or test's own directory) are used as given.
#include <string_view>

#include "platform/path_confinement.h"

enum class PathOrigin { Outside, Engine };

// False when the path comes from outside input and leaves the program directory.
inline bool MayLoad(std::string_view path, PathOrigin origin) {
  return origin == PathOrigin::Engine || platform::IsWithinApplicationDirectory(path);
}
