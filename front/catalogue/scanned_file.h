#pragma once
// A file as the script and player-script scans read it: a pack archive ("PACK_FILE" and a zero byte
// first) gives the bytes of each of its entries, any other file its whole bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Called with the entry's name (empty for a plain file) and its bytes.
using ScannedBytes = std::function<void(const std::string& entry, const uint8_t* data, size_t size)>;

// A file that does not open, or has fewer than `minimumSize` bytes, gives nothing, and so does a plain
// file larger than kMaxParsedFileSize; archive entries that `skipEntry` (when given) names are not
// loaded, nor are entries that do not load (those larger than that among them).
void ReadScannedFile(const std::string& path, uint32_t minimumSize,
                     const std::function<bool(const std::string& entry)>& skipEntry, const ScannedBytes& found);
