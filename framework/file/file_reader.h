#pragma once
// Loads a whole file into memory by its path: from disk when it exists there, otherwise from the first
// registered pack archive holding an entry with the same file name and extension. It reads files to be
// parsed (scripts, included files, shot data): a file on disk larger than kMaxParsedFileSize cannot be
// read, and an archive entry that large is passed over like a damaged one; neither is read.
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "framework/file/path_origin.h"

class CFileReader {
 public:
  // Searches the application's pack list (none while no application object exists). 1 or 0; a path
  // from outside input that leaves the program directory is not looked for.
  int Load(const std::string& path, PathOrigin origin = PathOrigin::Outside);
  // The same with the application directory (ending in '\') and pack list given; the path is used as
  // given.
  int Load(const std::string& path, const std::string& directory, const std::list<std::string>& packs);

  const uint8_t* GetData() const { return data_.get(); }
  uint32_t GetSize() const { return size_; }
  // Readers walk the data through the cursor, which stays within [GetData(), GetEnd()].
  const uint8_t* GetCursor() const { return cursor_; }
  const uint8_t* GetEnd() const { return end_; }
  void SetCursor(const uint8_t* cursor);

  // From-pack flag and pack path of the last load from an archive (a later load from disk leaves them).
  int IsFromPack() const { return fromPack_; }
  std::string GetPackPath() const { return packPath_; }

 private:
  void Take(std::unique_ptr<uint8_t[]> data, uint32_t size);

  std::unique_ptr<uint8_t[]> data_;
  const uint8_t* cursor_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint32_t size_ = 0;
  int fromPack_ = 0;
  std::string packPath_;
};
