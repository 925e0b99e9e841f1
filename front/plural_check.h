#pragma once
// The plural path check of a game start: reads the main script's path data from its first
// "#ScriptPath" on, opens every step's boss file (for a script in an archive, the archive's entry of
// that name), takes its weight from its "SetLife" and adds the steps to the scene's path list. A file
// (the main script itself included) that is missing or lies outside the program directory, or a step
// that has no "SetLife", gets its "ScriptError" box and fails the check; so does a plural of more
// steps than kMaxPluralSteps ("ScriptPath过多" and its path).

#include <optional>
#include <string>

struct GameStartRequest;
class ScriptPathList;

// `main` is the main script's text as the start read it (nothing: it could not be read), so the start
// reads it once.
bool CheckPluralPaths(const GameStartRequest& request, const std::optional<std::string>& main, ScriptPathList& list);
