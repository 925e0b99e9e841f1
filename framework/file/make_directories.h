#pragma once
// Creating every directory of an internal path.
#include <cstdint>
#include <string_view>

// 1 when every directory of the path exists or was created, 0 on failure. Each prefix ending before a
// separator is made a directory (a separator directly after a drive's colon, a leading root separator
// and the second byte of a double-byte character are no such point), and so is the whole path, so a
// path without a trailing separator has its last component created too. An empty path gives 1, a
// path over 260 bytes 0, and a prefix that exists as something else than a directory 0.
int32_t MakeDirectories(std::string_view path);
