#pragma once
// Whole files written safely: a temporary file beside the target (the target's name with a leading
// "." and the suffix ".saving"), flushed, then renamed over it, so a reader sees the old file or the
// new one.
#include <cstdint>
#include <string_view>

namespace platform {

// A temporary file of that name left by an interrupted save is removed first.
bool WriteFileAtomically(std::string_view internalPath, const void* data, uint64_t size);
// Removes the temporary files interrupted saves left in a directory (not below it); links and
// anything else that is no regular file stay.
void RemoveInterruptedSaves(std::string_view internalDir);

}  // namespace platform
