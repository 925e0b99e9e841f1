#pragma once
// One open OS file by internal path (see program_directory.h and path_resolver.h for how the path
// reaches the file system). Only regular files are opened.
#include <cstdint>
#include <string_view>

namespace platform {

enum class SeekFrom { Begin, Current, End };

// Which file an open file is and how it was when asked: a file replaced or rewritten since compares
// unequal (its identity, size or last change differ).
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t writtenNs = 0;  // the last write
  bool operator==(const FileStamp&) const = default;
};

// Move-only.
class NativeFile {
 public:
  NativeFile() = default;
  ~NativeFile();
  NativeFile(NativeFile&& other) noexcept;
  NativeFile& operator=(NativeFile&& other) noexcept;
  NativeFile(const NativeFile&) = delete;
  NativeFile& operator=(const NativeFile&) = delete;

  bool OpenRead(std::string_view internalPath);         // existing regular file, read only
  bool OpenWrite(std::string_view internalPath);        // create or truncate, read and write
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Bytes actually transferred; -1 on error.
  int64_t Read(void* buffer, uint64_t n);
  int64_t Write(const void* buffer, uint64_t n);
  // New absolute position, or -1.
  int64_t Seek(int64_t distance, SeekFrom from);
  uint64_t Size() const;
  // Nothing is read; a closed file gives the empty stamp.
  FileStamp Stamp() const;
  bool Flush();

 private:
  int fd_ = -1;
};

}  // namespace platform
