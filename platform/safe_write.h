#pragma once
// Whole files written safely: each save writes a temporary file of its own beside the target,
// flushes it and renames it over the target, so a reader sees the old file or the new one, and two
// saves of one target never write into one file. The temporary name is the target's name behind a
// '.', then '.', six letters or digits of its own and ".saving" (".boss_save.dat.Q3x9Zk.saving"):
// a save cut off before its rename leaves a file of its target's pattern, which the target's next
// save, or the start-up sweep of the program's own files, removes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Removes the regular files of the target's pattern beside it first (links and anything else stay).
bool WriteFileAtomically(std::string_view internalPath, const void* data, uint64_t size);

// The target whose pattern the name follows (in the same form as the name), or nothing.
std::optional<std::string> TemporaryNameTarget(std::string_view name);

// Removes from a directory (not below it) the regular files of the patterns of the targets
// `isOwnTarget` accepts (given their internal names); links and anything else that is no regular
// file stay.
void RemoveInterruptedSaves(std::string_view internalDir,
                            const std::function<bool(std::string_view)>& isOwnTarget);

}  // namespace platform
