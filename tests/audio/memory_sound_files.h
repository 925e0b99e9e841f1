#pragma once
// Sound files held in memory for the manager's tests: "disk" files by exact name, and pack entries
// found by file name and extension only (case-insensitive), as the real lookup does.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/audio/direct_sound.h"
#include "framework/audio/sound_file_system.h"

class MemorySoundFiles : public SoundFileSystem {
 public:
  std::map<std::string, std::vector<uint8_t>> disk;
  std::map<std::string, std::vector<uint8_t>> pack;  // by lower-case file name
  int reads = 0;
  int seeksLeft = -1;  // seeks the opened files still allow (negative: all); a refused seek fails

  static std::string FileKey(const std::string& name) {
    size_t slash = name.find_last_of("\\/");
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    return file;
  }

  bool Sniff(const std::string& name, uint8_t head[40], uint64_t& size, uint64_t minPackSize) override {
    const std::vector<uint8_t>* bytes = nullptr;
    if (auto it = disk.find(name); it != disk.end()) {
      bytes = &it->second;
    } else if (auto p = pack.find(FileKey(name)); p != pack.end() && p->second.size() >= minPackSize) {
      bytes = &p->second;
    }
    if (!bytes) return false;
    std::memset(head, 0, 40);
    if (!bytes->empty()) std::memcpy(head, bytes->data(), std::min<size_t>(40, bytes->size()));
    size = bytes->size();
    return true;
  }

  bool ReadWhole(const std::string& name, std::vector<uint8_t>& out, bool& fromPack) override {
    ++reads;
    if (auto it = disk.find(name); it != disk.end()) {
      out = it->second;
      fromPack = false;
      return true;
    }
    if (auto p = pack.find(FileKey(name)); p != pack.end()) {
      out = p->second;
      fromPack = true;
      return true;
    }
    return false;
  }

  class File : public SoundStreamFile {
   public:
    File(const std::vector<uint8_t>& bytes, int& seeksLeft) : bytes_(bytes), seeksLeft_(seeksLeft) {}
    uint32_t Read(void* buffer, uint32_t n) override {
      size_t take = position_ < bytes_.size() ? std::min<size_t>(n, bytes_.size() - position_) : 0;
      if (take) std::memcpy(buffer, bytes_.data() + position_, take);
      position_ += take;
      return static_cast<uint32_t>(take);
    }
    bool Seek(uint64_t position) override {
      if (seeksLeft_ == 0) return false;
      if (seeksLeft_ > 0) --seeksLeft_;
      if (position > bytes_.size()) return false;
      position_ = position;
      return true;
    }
    uint64_t Size() const override { return bytes_.size(); }

   private:
    std::vector<uint8_t> bytes_;
    int& seeksLeft_;
    uint64_t position_ = 0;
  };

  // Disk files are one file per exact name; pack entries one per file name, as ReadWhole finds them.
  std::string KeyOf(const std::string& name) override {
    if (disk.count(name)) return "disk:" + name;
    return pack.count(FileKey(name)) ? "pack:" + FileKey(name) : std::string();
  }

  std::unique_ptr<SoundStreamFile> OpenOnDisk(const std::string& name) override {
    auto it = disk.find(name);
    if (it == disk.end()) return nullptr;
    return std::make_unique<File>(it->second, seeksLeft);
  }
};

// A sound manager over files in memory, without a device: the mix is pulled.
struct MemorySoundManager {
  MemorySoundFiles* files;
  std::unique_ptr<CDirectSound> sound;
  explicit MemorySoundManager(int music = 0) {
    auto f = std::make_unique<MemorySoundFiles>();
    files = f.get();
    sound = std::make_unique<CDirectSound>(nullptr, music, std::move(f), false);
  }
  std::vector<int16_t> Pull(int frames) {
    std::vector<int16_t> out(frames * 2);
    sound->GetMixer().Render(out.data(), frames);
    return out;
  }
  int16_t Level() { return Pull(64)[62]; }
};

// The fixtures sit beside this header (found through the source tree when the environment names it).
inline std::vector<uint8_t> ReadFixture(const std::string& file) {
  const char* root = std::getenv("SORVANE_SOURCE_DIR");
  std::string here = __FILE__;
  std::string dir = root ? std::string(root) + "/tests/audio" : here.substr(0, here.find_last_of('/'));
  std::string path = dir + "/fixtures/" + file;
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string s = all.str();
  return std::vector<uint8_t>(s.begin(), s.end());
}

// A RIFF/WAVE file of 16-bit PCM with the given samples; extra chunks may go before "fmt ".
inline std::vector<uint8_t> MakeWave(uint32_t rate, uint16_t channels, const std::vector<int16_t>& samples,
                                     uint32_t fmtSize = 16, const std::string& before = "") {
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  u32(0);
  tag("WAVE");
  out.insert(out.end(), before.begin(), before.end());
  tag("fmt ");
  u32(fmtSize);
  u16(1);
  u16(channels);
  u32(rate);
  u32(rate * channels * 2);
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  for (uint32_t i = 16; i < fmtSize; ++i) out.push_back(0);
  if (fmtSize & 1) out.push_back(0);
  tag("data");
  u32(static_cast<uint32_t>(samples.size() * 2));
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  std::memcpy(out.data() + 4, &riff, 4);
  return out;
}
