#pragma once
// Where common data may be saved: every path is relative to the program directory and confined to
// it; the confined form (".", ".." and empty components resolved by name, never through links) is the
// path used.
#include <optional>
#include <string>

#include "platform/write_target.h"

// The default save file of a script: its path without the extension, then "_save.dat"
// ("script\a\boss.txt" saves to "script\a\boss_save.dat"); nothing when that leaves the program
// directory.
std::optional<std::string> DefaultCommonDataSaveName(const std::string& scriptPath);
// A path a script names for its own save file: its directory must be "script", "player" or
// "snapshot" (any letter case) or lie below one. The file used is the confined directory, "\" and the
// path's file name; nothing when the directory is not allowed.
std::optional<std::string> ConfineCommonDataPath(const std::string& path);
// Whether a save may go to such a path: not out of the program directory nor through a link, but
// for one of those three folders itself when the user made it one, and over nothing but a
// common-data file (a file of another kind is never replaced).
platform::WriteTarget CheckCommonDataSaveTarget(const std::string& path);
