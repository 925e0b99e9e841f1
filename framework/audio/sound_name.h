#pragma once
// Sound names: system-code-page paths whose separators are '\' or '/'; the extension is what follows
// the last '.' of the final component (a double-byte character's trail byte is never a separator).
#include <string>

std::string RemoveSoundExtension(const std::string& name);
// The file name without directory and extension.
std::string BareSoundName(const std::string& name);
