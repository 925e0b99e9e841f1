#include "front/catalogue/scanned_file.h"

#include <array>
#include <memory>

#include "framework/file/file.h"
#include "framework/file/pack_file.h"
#include "framework/file/parsed_file_limit.h"
#include "front/catalogue/scan_rules.h"

void ReadScannedFile(const std::string& path, uint32_t minimumSize,
                     const std::function<bool(const std::string& entry)>& skipEntry, const ScannedBytes& found) {
  CFile file;
  if (!file.Open(path, 1) || file.GetSize() < minimumSize) return;
  std::array<char, 10> head{};
  const bool archive =
      file.GetSize() >= 10 && file.Read(head.data(), 10) == 10 && IsPackArchiveHead({head.data(), head.size()});
  if (archive) {
    file.Close();
    CPackFile pack;
    if (!pack.Open(path, 1)) return;
    for (int i = 0;; ++i) {
      const std::string entry = pack.GetEntryName(i);
      if (entry.empty()) break;
      if ((skipEntry && skipEntry(entry)) || !pack.LoadEntry(entry, kMaxParsedFileSize)) continue;
      found(entry, pack.GetData(), pack.GetDataSize());
    }
    return;
  }
  file.Seek(0, FILE_BEGIN);
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  if (file.ReadWhole(&data, &size, kMaxParsedFileSize)) found(std::string(), data.get(), size);
}
