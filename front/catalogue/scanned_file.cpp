/*
 * Reads one file for a scan and hands its contents to the callback: once for a plain file, once
 * per loaded entry for an archive. The first ten bytes choose the way: on an archive head the file
 * is closed and opened again as a pack, otherwise it is read again from its start. Both ways
 * charge the bytes to the caller's budget, and running out ends the reading without an error.
 */
#include "front/catalogue/scanned_file.h"

#include <algorithm>
#include <array>
#include <memory>

#include "framework/file/file.h"
#include "framework/file/pack_file.h"
#include "framework/file/parsed_file_limit.h"
#include "front/catalogue/scan_rules.h"

namespace {

void ReadEntries(const std::string& path, const ScanReading& reading, const ScannedBytes& found) {
  CPackFile pack;
  if (!pack.Open(path, 1)) return;
  // No more of the directory is read than the entries that may be looked at.
  const uint32_t mayLook = static_cast<uint32_t>(
      std::min<size_t>(kMaxPackEntries, reading.budget ? reading.budget->Left() : kMaxPackEntries));
  const CPackDirectory& directory = pack.ReadDirectory(mayLook);
  for (size_t i = 0; i < directory.GetNamedCount(); ++i) {
    if (reading.budget && !reading.budget->Take()) return;
    const std::string entry(directory.NameOf(i));
    if (reading.skipEntry && reading.skipEntry(entry)) continue;
    // The entry a lookup of the name loads: the first of that name.
    const int first = directory.Find(entry);
    // Two entries of one name both give the first one's bytes, so the callback sees that name
    // twice.
    if (first < 0) continue;
    const size_t at = static_cast<size_t>(first);
    const int loaded = reading.headBytes ? pack.LoadEntryHead(at, reading.headBytes, kMaxParsedFileSize)
                                         : pack.LoadEntryAt(at, kMaxParsedFileSize);
    if (!loaded) continue;
    if (reading.budget && !reading.budget->TakeBytes(pack.GetDataSize())) return;
    found(entry, pack.GetData(), pack.GetDataSize());
  }
}

}  // namespace

void ReadScannedFile(const std::string& path, const ScanReading& reading, const ScannedBytes& found) {
  CFile file;
  if (!file.Open(path, 1) || file.GetSize() < reading.minimumSize) return;
  std::array<char, 10> head{};
  const bool archive =
      file.GetSize() >= 10 && file.Read(head.data(), 10) == 10 && IsPackArchiveHead({head.data(), head.size()});
  if (archive) {
    file.Close();
    ReadEntries(path, reading, found);
    return;
  }
  const uint32_t size = file.GetSize();
  // The head check may have moved the read position, so the reading goes back to the start.
  if (size > kMaxParsedFileSize || !file.Seek(0, FILE_BEGIN)) return;
  const uint32_t wanted = reading.headBytes ? std::min(size, reading.headBytes) : size;
  if (reading.budget && !reading.budget->TakeBytes(wanted)) return;
  // At least one byte is allocated, so an empty file still hands over a non-null pointer with size
  // 0. The buffer is freed on return: the callback must copy what it keeps.
  std::unique_ptr<uint8_t[]> data(new uint8_t[std::max<uint32_t>(wanted, 1)]);
  if (wanted != 0 && static_cast<uint32_t>(file.Read(data.get(), wanted)) != wanted) return;
  found(std::string(), data.get(), wanted);
}
