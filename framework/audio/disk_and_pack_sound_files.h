#pragma once
// The sound files of the running program: program directory + name on disk, then the registered pack
// archives by file name and extension. Names come from scripts, so one that would climb out of the
// program directory is not looked up on disk.
#include <functional>
#include <list>
#include <string>

#include "framework/audio/sound_file_system.h"

class DiskAndPackSoundFiles : public SoundFileSystem {
 public:
  using PackList = std::function<std::list<std::string>()>;
  // directory: the program directory (internal form, ending in '\'); packs: the registered archives.
  DiskAndPackSoundFiles(std::string directory, PackList packs);

  bool Sniff(const std::string& name, uint8_t head[40], uint64_t& size, uint64_t minPackSize) override;
  bool ReadWhole(const std::string& name, std::vector<uint8_t>& out, bool& fromPack) override;
  std::unique_ptr<SoundStreamFile> OpenOnDisk(const std::string& name) override;
  std::string KeyOf(const std::string& name) override;

  // False when the name would lead out of the program directory (the program's one confinement:
  // no absolute form, no ".." above the top).
  static bool StaysInside(const std::string& name);

 private:
  std::string DiskPath(const std::string& name) const;
  std::string directory_;
  PackList packs_;
};
