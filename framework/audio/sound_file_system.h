#pragma once
// Where the sound manager finds its files: disk under the program directory first, then the registered
// pack archives by file name and extension. Behind an interface so the manager can be tested on files
// held in memory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A disk file read by a stream's own thread.
class SoundStreamFile {
 public:
  virtual ~SoundStreamFile() = default;
  // Bytes read, 0 at the end or on an error.
  virtual uint32_t Read(void* buffer, uint32_t n) = 0;
  virtual bool Seek(uint64_t position) = 0;
  virtual uint64_t Size() const = 0;
};

class SoundFileSystem {
 public:
  virtual ~SoundFileSystem() = default;
  // The first 40 bytes (missing ones zero) and the size of the file as the sniffer sees it: on disk,
  // else in a pack entry of at least `minPackSize` bytes. False when found nowhere.
  virtual bool Sniff(const std::string& name, uint8_t head[40], uint64_t& size, uint64_t minPackSize) = 0;
  // The whole file, disk then packs.
  virtual bool ReadWhole(const std::string& name, std::vector<uint8_t>& out, bool& fromPack) = 0;
  // The file opened on disk only (null when it is not there).
  virtual std::unique_ptr<SoundStreamFile> OpenOnDisk(const std::string& name) = 0;
  // The key of the file ReadWhole would read for the name (see file_key.h): names with one key hold
  // one file, whatever their spelling. Empty when the name finds nothing, or when the files cannot
  // tell (every load then reads its own file).
  virtual std::string KeyOf(const std::string&) { return {}; }
};
