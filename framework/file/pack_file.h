#pragma once
// A pack archive ("PACK_FILE"): named entries, each stored raw or zlib-compressed ("COMPRESS_ZIP").
// Open it like any file (Open(path, 1)), then look entries up by file name and extension. The
// directory is read and parsed once per open, on first use, unless a directory read before is handed
// to the open.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/file/file.h"
#include "framework/file/pack_directory.h"

class CPackFile : public CFile {
 public:
  // As CFile's; each open (and close) forgets the directory read from the file before.
  int Open(const std::string& path, int mode);
  // Opens the archive for reading with a directory read from it before (the one its registration
  // keeps): used while the file is still the one it was read from, unchanged; else the directory is
  // read again on first use. A null directory is read on first use. 1 or 0.
  int Open(const std::string& path, std::shared_ptr<const CPackDirectory> known);
  void Close();

  // The directory, read on first use with these limits (see CPackDirectory::Read); once read, it is
  // the one returned whatever the limits of a later call.
  const CPackDirectory& ReadDirectory(uint32_t entryLimit = UINT32_MAX,
                                      CPackDirectory::PastLimit past = CPackDirectory::PastLimit::kKeepFirst);
  // The same directory, to keep beyond this object.
  std::shared_ptr<const CPackDirectory> ShareDirectory();

  // Loads the first entry whose name equals the file name and extension of the path, ignoring letter
  // case. 1 on success; 0 when the file is no archive, nothing matches, the entry is damaged or it is
  // larger than maxSize (a compressed one by its unpacked size), which the directory and the
  // compressed entry's header tell before the entry is read or inflated.
  int LoadEntry(const std::string& path, uint32_t maxSize = UINT32_MAX);
  // The same for the entry at a place of the directory (0-based).
  int LoadEntryAt(size_t index, uint32_t maxSize = UINT32_MAX);
  // Loads no more than the first maxBytes bytes the entry at that place unpacks to: a raw entry's
  // first bytes, a compressed entry inflated only that far. 0 when the entry is damaged before them,
  // or is larger than maxSize as a whole (a compressed one by its stated unpacked size).
  int LoadEntryHead(size_t index, uint32_t maxBytes, uint32_t maxSize = UINT32_MAX);
  // The size the entry at that place unpacks to: its stored size, or for a compressed entry the size
  // its header states (its first bytes read). Nothing for a damaged entry.
  std::optional<uint32_t> GetUnpackedSize(size_t index);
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
  using Entry = CPackDirectory::Entry;
  // Seeks from the start, the position counter following.
  bool SeekTo(uint64_t offset);
  // The entry at that place, no larger than maxSize, as the entry data: whole, or its first headBytes
  // bytes (0: whole).
  int LoadStored(size_t index, uint32_t maxSize, uint32_t headBytes);
  // For an entry stored larger than maxSize: whether its header makes it a compressed entry that
  // unpacks to no more than that (read from its first bytes only).
  bool MayHoldCompressedWithin(const Entry& entry, uint32_t maxSize);
  // The unpacked size a compressed entry's header states; nothing for a raw entry (or one that cannot
  // be read).
  std::optional<uint32_t> ReadCompressedSize(const Entry& entry);

  std::shared_ptr<const CPackDirectory> directory_;  // null until read or handed in

  std::unique_ptr<uint8_t[]> data_;
  uint32_t dataSize_ = 0;
};

// The largest uncompressed size a compressed entry of this stored size may declare: what a zlib
// stream of that length can yield at most (1032 bytes per byte of input), never more than 1 GiB.
uint32_t MaxInflatedPackEntrySize(uint32_t storedSize);
