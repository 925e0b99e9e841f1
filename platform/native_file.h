#pragma once
// Files by internal path. Internal paths are system-code-page bytes with '\' (or '/') separators; a
// relative path resolves against the application directory. Each component is converted to UTF-8 and
// matched exactly, else case-insensitively (ASCII fold; first match in sorted order). Only regular files
// are opened for reading.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The executable's directory in internal form, ending in '\'.
std::string ApplicationDirectory();
// Tests and tools may point the application directory elsewhere (an internal-form path ending in '\');
// an empty path restores the executable's directory.
void SetApplicationDirectory(std::string_view internalDir);

// True when the path, made absolute and with "." and ".." applied, lies inside the application
// directory (components compared ignoring ASCII case, as they resolve). Paths that come from scripts
// or replay files are checked with it before use.
bool IsWithinApplicationDirectory(std::string_view internalPath);

// The native (UTF-8, '/') path of an existing regular file, or nothing.
std::optional<std::string> ResolveExistingFile(std::string_view internalPath);
// The native path for creating a file: existing components are matched as above, the rest kept as given.
std::string ResolveForCreate(std::string_view internalPath);
// Creates every missing directory of an internal path (the last component included); true on success.
bool CreateDirectories(std::string_view internalPath);
// True when the internal path names an existing directory.
bool IsDirectory(std::string_view internalPath);
// The names (internal form) of the entries of a directory, sorted; directories flagged.
struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
};
std::vector<DirectoryEntry> ListDirectory(std::string_view internalDir);

enum class SeekFrom { Begin, Current, End };

// One open OS file. Move-only.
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
  bool Flush();

 private:
  int fd_ = -1;
};

// Writes a whole file safely: a temporary file beside the target, flushed, then renamed over it.
bool WriteFileAtomically(std::string_view internalPath, const void* data, uint64_t size);

}  // namespace platform
