#pragma once
// The largest file the engine reads whole to parse it: a script, an included file, an enemy, player or
// shot-data file, from disk or from an archive entry (for a compressed entry, its unpacked size).
// Real scripts stay below a few MiB. Compiling one takes about 35 bytes of memory for each byte of its
// text and a quarter of a second per MiB, so 16 MiB already takes some 600 MB and 4 s, and twice that
// would pass 1 GB. The text an include expansion makes is held to the same limit. A larger file reads
// as one that cannot be read, decided from its stated size before any of it is read.
#include <cstdint>

inline constexpr uint32_t kMaxParsedFileSize = uint32_t{16} << 20;
