#pragma once
// A file as the script and player-script scans read it: a pack archive ("PACK_FILE" and a zero byte
// first) gives the bytes of each of its entries, any other file its bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "front/catalogue/scan_budget.h"

// Called with the entry's name (empty for a plain file) and its bytes.
using ScannedBytes = std::function<void(const std::string& entry, const uint8_t* data, size_t size)>;

struct ScanReading {
  // A file that has fewer bytes gives nothing.
  uint32_t minimumSize = 0;
  // What is read of a plain file or an entry: its first bytes, at most this many (0: the whole).
  // Either way one larger than kMaxParsedFileSize gives nothing, decided from its stated size.
  uint32_t headBytes = 0;
  // Each entry of an archive takes one from it, up to the first entry with an empty name; the entries
  // past what is left (and past kMaxPackEntries of one archive) are not looked at.
  ScanBudget* budget = nullptr;
  // Entries taken from the budget but not loaded (when given).
  std::function<bool(const std::string& entry)> skipEntry;
};

// A file that does not open gives nothing; neither do archive entries that do not load.
void ReadScannedFile(const std::string& path, const ScanReading& reading, const ScannedBytes& found);
