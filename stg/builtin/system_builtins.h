#pragma once
// The key, text and system builtins: virtual keys, text drawn at once into the current render target,
// the font colours, render targets, fading and stopping sounds, user shot data, snapshots, the fatal
// script error, the version, the player script's name and the calling script's directory.
#include <cstdint>
#include <string>

#include "stg/builtin/builtin_tables.h"

namespace stg {

const SharedRows& SystemRows();

// The largest text size a script may draw with, either sign (more than twice the screen's height).
inline constexpr int32_t kMaxScriptTextSize = 1024;

// The drive and directory of a script path relative to the program directory, or as they are when
// the path does not lie in it.
std::string ScriptDirectoryOf(const std::string& scriptPath, const std::string& programDirectory);

}  // namespace stg
