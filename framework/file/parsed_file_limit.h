#pragma once
// The largest file the engine reads whole to parse it: a script, an included file, an enemy, player or
// shot-data file, from disk or from an archive entry (for a compressed entry, its unpacked size).
// Real scripts stay below a few MiB; one this large already takes seconds to scan and compile, and a
// larger one could take the memory of the whole program. A larger file reads as one that cannot be
// read, decided from its stated size before any of it is read.
#include <cstdint>

inline constexpr uint32_t kMaxParsedFileSize = uint32_t{64} << 20;
