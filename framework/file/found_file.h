#pragma once
// The file a loader's name finds, looked up once and then read from where it was found: the disk file
// the name resolves to, else the entry of the name's file name and extension in the first registered
// pack archive holding one. The lookups and the key are file_key.h's, so a loader that keys a cache by
// the file pays for one lookup of the name, not one for the key and another for the read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/file/path_origin.h"

class CPackFile;

class FoundFile {
 public:
  // Disk first, then the packs (the application's directory and pack list); nothing found, or outside
  // input that leaves the program directory: an empty key.
  static FoundFile Find(const std::string& path, PathOrigin origin = PathOrigin::Outside);
  // The packs alone: where a loader looks next when the disk file would not do.
  static FoundFile FindInPacks(const std::string& path);

  FoundFile();
  FoundFile(FoundFile&&) noexcept;
  FoundFile& operator=(FoundFile&&) noexcept;
  ~FoundFile();

  explicit operator bool() const { return !key_.empty(); }
  // FileKeyOf's key of the file.
  const std::string& Key() const { return key_; }
  bool OnDisk() const { return !native_.empty(); }
  // The whole file or entry; false when it cannot be read whole, or is larger than maxSize.
  bool Read(std::vector<uint8_t>* bytes, uint32_t maxSize = UINT32_MAX);

 private:
  std::string key_;
  std::string native_;               // on disk: its resolved path
  std::unique_ptr<CPackFile> pack_;  // in a pack: the archive, open
  std::string entry_;                // and the name its entry is found by
};
