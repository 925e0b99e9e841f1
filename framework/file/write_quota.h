#pragma once
// What one play's scripts may write to disk: the files their saves name (common data, screen
// rectangles) and the bytes those saves write, each with a stated quota. A save past either fails as
// a save that cannot be written fails, writing nothing; what the player saves (replays, HOME's
// snapshots) and the program's own files are not a script's and are not counted here. A play and
// its replay save alike, so they meet the quota at the same save.
#include <cstdint>
#include <string>
#include <unordered_set>

class WriteQuota {
 public:
  // Far more files than a script keeps (a save file, a few more areas, some pictures of the screen)
  // and few enough that a folder of them stays easy to look through.
  static constexpr uint32_t kFiles = 256;
  // Tens of saves of a whole screen (about 0.9 MB each), or a common-data save of some kilobytes
  // every frame of a long play; a loop saving new files every frame meets it in seconds.
  static constexpr uint64_t kBytes = uint64_t{64} << 20;

  // Takes one save of `bytes` into the file at `path` (a file saved before counts once): false, and
  // nothing taken, when it would pass either quota.
  bool Take(const std::string& path, uint64_t bytes) {
    const bool known = files_.count(path) != 0;
    if (bytes > kBytes - bytes_ || (!known && files_.size() >= kFiles)) return false;
    if (!known) files_.insert(path);
    bytes_ += bytes;
    return true;
  }

  uint32_t Files() const { return static_cast<uint32_t>(files_.size()); }
  uint64_t Bytes() const { return bytes_; }

 private:
  std::unordered_set<std::string> files_;
  uint64_t bytes_ = 0;
};
