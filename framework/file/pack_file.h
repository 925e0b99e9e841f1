#pragma once
// A pack archive ("PACK_FILE"): named entries, each stored raw or zlib-compressed ("COMPRESS_ZIP").
// Open it like any file (Open(path, 1)), then look entries up by file name and extension.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/file/file.h"

class CPackFile : public CFile {
 public:
  // Loads the first entry whose name equals the file name and extension of the path, ignoring letter
  // case. 1 on success; 0 when the file is no archive, nothing matches or the entry is damaged.
  int LoadEntry(const std::string& path);
  // The name of entry i (0-based); empty beyond the last entry, for a file that is no archive and for
  // entries at or after a damaged directory entry.
  std::string GetEntryName(int index);
  // The entry last loaded (null before any load succeeded).
  const uint8_t* GetData() const { return data_.get(); }
  uint32_t GetDataSize() const { return dataSize_; }

 private:
  struct DirectoryEntry {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
  };
  // Reads n after checking the header; false when the file is no archive.
  bool ReadHeader(uint32_t* count);
  // Reads the next directory entry; false on damage (an over-long name or one reaching past the end).
  bool ReadDirectoryEntry(DirectoryEntry* entry);
  bool ReadExact(void* buffer, uint32_t n);

  std::unique_ptr<uint8_t[]> data_;
  uint32_t dataSize_ = 0;
};
