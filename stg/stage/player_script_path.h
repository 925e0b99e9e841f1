#pragma once
// Where the stage start loads a player script from: the program directory followed by the player
// file resolved against the main script's directory. A path that leaves the program directory is
// refused (none), so a script header or a replay file cannot name a file outside it.
#include <cstdint>
#include <optional>
#include <string>

// True for the built-in player types 0, 1, 10 and 11; any other type is a player script.
bool IsBuiltInPlayerType(int32_t type);
std::optional<std::string> PlayerScriptPath(const std::string& playerFile, const std::string& mainScriptPath);
