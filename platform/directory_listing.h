#pragma once
// Directory listings by internal path, and the guard that keeps a walk over directories from
// entering a link back onto its own path.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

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

}  // namespace platform
