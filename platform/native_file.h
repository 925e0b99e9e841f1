#pragma once
// Files by internal path. Internal paths are system-code-page bytes with '\' (or '/') separators; a
// relative path resolves against the application directory. A path that begins with the application
// directory's internal form maps to exactly that native directory, whatever its name holds; only the
// rest is converted to UTF-8, each component matched exactly, else case-insensitively (ASCII fold;
// first match in sorted order). Only regular files are opened for reading.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The executable's directory in internal form, ending in '\'.
std::string ApplicationDirectory();
// The same directory as the file system names it (UTF-8, '/' separators, no trailing '/').
std::string NativeApplicationDirectory();
// Tests and tools may point the application directory elsewhere (an internal-form path ending in '\');
// an empty path restores the executable's directory.
void SetApplicationDirectory(std::string_view internalDir);
// The same from the directory's native (UTF-8) name, which any name may be; ApplicationDirectory()
// then gives its internal form.
void SetNativeApplicationDirectory(std::string_view nativeDir);
// The internal form the program gives a native directory: the system code page ('?' for a character
// it lacks), '\' separators, a trailing '\'.
std::string InternalDirectoryForm(std::string_view nativeDir);

// Confinement of paths built from outside input (scripts, script headers, replay and data files).
// The path is either the application directory's exact bytes followed by outside text, or outside
// text alone (relative to the application directory). The outside text may not be absolute (a leading
// '\' or '/', or a drive "X:"); "." and empty components are dropped, and a ".." with no component
// left to drop refuses the path, even where later components lead back inside. Lexical: links are not
// followed. The result is the path relative to the application directory, components joined with
// '\' (empty for the directory itself), or nothing when refused. With a list of allowed
// sub-directories ("snapshot\", ...), the result must also be one of them or lie below one, their
// components compared ignoring ASCII case as the resolver matches them.
std::optional<std::string> ConfinePath(std::string_view internalPath,
                                       const std::vector<std::string_view>& allowedDirectories = {});
// ConfinePath's yes-or-no answer without a list. Loaders of outside input check paths with it.
bool IsWithinApplicationDirectory(std::string_view internalPath);

// The one ordering of names for sorting and listings: <0, 0 or >0. A double-byte character is one
// unit compared by its two bytes, a single byte is compared with A-Z folded to a-z, and a text that is
// a prefix of another comes first. 0 means equal ignoring ASCII case.
int CompareFileNames(std::string_view a, std::string_view b);
// The name's key for sorting many names: keys compared byte for byte (as unsigned bytes, a prefix
// first) are in CompareFileNames order, so a sort makes each key once instead of folding per compare.
std::string FileNameOrderKey(std::string_view name);

// The native (UTF-8, '/') path of an existing regular file, or nothing.
std::optional<std::string> ResolveExistingFile(std::string_view internalPath);
// The native path for creating a file: existing components are matched as above, the rest kept as given.
std::string ResolveForCreate(std::string_view internalPath);
// Creates every missing directory of an internal path (the last component included); true on success.
bool CreateDirectories(std::string_view internalPath);
// True when the internal path names an existing directory.
bool IsDirectory(std::string_view internalPath);
// True when anything exists under the internal path (a file, a directory, a device ...).
bool PathExists(std::string_view internalPath);
// One entry of a directory listing.
struct DirectoryEntry {
  std::string name;            // internal form (system code page)
  bool isDirectory = false;    // links followed
  bool isRegularFile = false;  // links followed; an entry with neither flag cannot be opened
  bool isLink = false;
  uint64_t device = 0;         // of what the entry resolves to (the link itself when dangling)
  uint64_t inode = 0;
  uint32_t lastWriteLow = 0;   // last-write time as FILETIME ticks (100 ns since 1601)
  uint32_t lastWriteHigh = 0;
};
// The entries of a directory without "." and "..", in CompareFileNames order with ties broken by the
// raw bytes; empty when the directory cannot be read. A name with no exact system-code-page form, or
// one holding a '\', cannot be addressed internally and is left out.
std::vector<DirectoryEntry> ListDirectory(std::string_view internalDir);

// The directories on a walker's current path, by device and inode. A walker enters a directory only
// when Enter accepts it and calls Leave when done with it, so a link back to a directory on the path
// (a parent, or itself) is not walked again.
class DirectoryWalkGuard {
 public:
  // The walk's top directory; false when it cannot be read.
  bool Enter(std::string_view internalDir);
  // A directory entry of the current one; false when it is no directory or already on the path.
  bool Enter(const DirectoryEntry& entry);
  void Leave();

 private:
  bool Push(uint64_t device, uint64_t inode);
  std::vector<std::pair<uint64_t, uint64_t>> path_;
};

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

// Whether a file the program writes on outside input's request (a script's save, a replay named
// after its script) may be written. RefusedPath: the path leaves the application directory by name,
// or through a link (the nearest existing directory above the file, links resolved, lies outside the directory's
// own resolved path), or the file itself is a link. OtherKind: something exists there that is no
// regular file beginning with `kindMagic`, the opening bytes of the kind of file about to be written
// (an empty magic takes any regular file). Reads are not held to this: they follow links.
enum class WriteTarget { Allowed, RefusedPath, OtherKind };
WriteTarget CheckWriteTarget(std::string_view internalPath, std::string_view kindMagic);

// Writes a whole file safely: a temporary file beside the target (the target's name with a leading
// "." and the suffix ".saving"), flushed, then renamed over it. A temporary file of that name left by
// an interrupted save is removed first.
bool WriteFileAtomically(std::string_view internalPath, const void* data, uint64_t size);
// Removes the temporary files interrupted saves left in a directory (not below it); links and
// anything else that is no regular file stay.
void RemoveInterruptedSaves(std::string_view internalDir);

}  // namespace platform
