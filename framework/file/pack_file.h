#pragma once
// A pack archive ("PACK_FILE"): named entries, each stored raw or zlib-compressed ("COMPRESS_ZIP").
// Open it like any file (Open(path, 1)), then look entries up by file name and extension. The
// directory is read and parsed once per open, on first use.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/file/file.h"

class CPackFile : public CFile {
 public:
  // As CFile's; each open (and close) forgets the directory read from the file before.
  int Open(const std::string& path, int mode);
  void Close();

  // Loads the first entry whose name equals the file name and extension of the path, ignoring letter
  // case. 1 on success; 0 when the file is no archive, nothing matches, the entry is damaged or it is
  // larger than maxSize (a compressed one by its unpacked size), which the directory and the
  // compressed entry's header tell before the entry is read or inflated.
  int LoadEntry(const std::string& path, uint32_t maxSize = UINT32_MAX);
  // The place (0-based) of the entry LoadEntry would load for the path, or -1 when there is none.
  int FindEntry(const std::string& path);
  // The name of entry i (0-based); empty beyond the last entry, for a file that is no archive and for
  // entries at or after a damaged directory entry.
  std::string GetEntryName(int index);
  // Every entry name in directory order, up to the first damaged directory entry.
  std::vector<std::string> GetEntryNames();
  // The entry last loaded (null before any load succeeded).
  const uint8_t* GetData() const { return data_.get(); }
  uint32_t GetDataSize() const { return dataSize_; }
  // Hands the entry last loaded over to the caller (the archive then holds none).
  std::unique_ptr<uint8_t[]> TakeData();

 private:
  struct DirectoryEntry {
    uint32_t nameAt = 0;  // where the name lies in the directory bytes
    uint32_t nameLength = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
  };
  // Reads the directory with as few reads as its layout allows and parses it, once per open.
  void ReadDirectory();
  std::string_view NameOf(const DirectoryEntry& entry) const;
  // For an entry stored larger than maxSize: whether its header makes it a compressed entry that
  // unpacks to no more than that (read from its first bytes only).
  bool MayHoldCompressedWithin(const DirectoryEntry& entry, uint32_t maxSize);

  bool directoryRead_ = false;
  std::vector<uint8_t> directoryBytes_;    // the file's first bytes, through the directory's end
  std::vector<DirectoryEntry> directory_;  // the entries before any damage, in directory order

  std::unique_ptr<uint8_t[]> data_;
  uint32_t dataSize_ = 0;
};

// The largest uncompressed size a compressed entry of this stored size may declare: what a zlib
// stream of that length can yield at most (1032 bytes per byte of input), never more than 1 GiB.
uint32_t MaxInflatedPackEntrySize(uint32_t storedSize);
