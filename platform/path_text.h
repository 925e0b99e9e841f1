#pragma once
// Internal paths as text: system-code-page bytes in which '\' and '/' separate components. A
// double-byte character's trail byte may be 0x5C and is never taken for a separator.
#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

bool IsPathSeparator(char c);
// The position of the first separator at or after `from`, or npos.
size_t NextPathSeparator(std::string_view path, size_t from = 0);
// The components between separators, empty ones included ("a\\b" gives "a", "", "b").
std::vector<std::string_view> SplitPathComponents(std::string_view path);
// True when the path begins with a drive, an ASCII letter and ':'.
bool HasDrivePrefix(std::string_view path);
// Where the file name starts: past the last separator, or past a leading drive when there is none.
size_t FileNameOffset(std::string_view path);
// Where the extension starts: the last '.' of the file name, or npos when it has none.
size_t ExtensionOffset(std::string_view path);

}  // namespace platform
