#pragma once
// Writing pack archives ("PACK_FILE"): the directory first, then every entry's stored bytes in order,
// each raw or zlib-compressed behind the "COMPRESS_ZIP" marker. The same entries always give the same
// bytes.
#include <cstdint>
#include <string>
#include <vector>

struct PackWriterEntry {
  std::string name;            // a bare file name with extension, system-code-page bytes
  std::vector<uint8_t> data;   // the file's bytes
  bool compress = false;
};

// The stored form of a compressed entry: marker, u32 uncompressed size, zlib stream.
std::vector<uint8_t> CompressPackEntry(const std::vector<uint8_t>& data);

// Builds the archive image. False, with a message in *error, for an empty name, a name holding a
// directory separator or longer than 255 bytes, two names that differ only in letter case (lookups
// would never reach the second), or an archive too large for 32-bit offsets.
bool BuildPackArchive(const std::vector<PackWriterEntry>& entries, std::vector<uint8_t>* image,
                      std::string* error);
