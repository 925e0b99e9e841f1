/*
 * Finds sound files by name, first on disk under the application's directory, then in the pack
 * archives in list order. Sniff, ReadWhole and KeyOf follow that same order, so that the kind, the
 * bytes and the sharing key of a name come from the same place. OpenOnDisk looks at the disk
 * alone. No archive stays open between calls: each search opens the packs afresh.
 */
#include "framework/audio/disk_and_pack_sound_files.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "framework/file/file.h"
#include "framework/file/file_key.h"
#include "framework/file/pack_file.h"
#include "platform/path_confinement.h"

namespace {

class DiskStreamFile : public SoundStreamFile {
 public:
  explicit DiskStreamFile(std::unique_ptr<CFile> file) : file_(std::move(file)) {}
  uint32_t Read(void* buffer, uint32_t n) override { return static_cast<uint32_t>(file_->Read(buffer, n)); }
  bool Seek(uint64_t position) override {
    // The file takes a signed 32-bit offset; a position above 2147483647 would turn negative in
    // the cast.
    if (position > INT32_MAX) return false;
    return file_->Seek(static_cast<int32_t>(position), FILE_BEGIN) == 1;
  }
  uint64_t Size() const override { return file_->GetSize(); }

 private:
  std::unique_ptr<CFile> file_;
};

}  // namespace

DiskAndPackSoundFiles::DiskAndPackSoundFiles(std::string directory, PackList packs)
    : directory_(std::move(directory)), packs_(std::move(packs)) {}

bool DiskAndPackSoundFiles::StaysInside(const std::string& name) {
  return platform::IsWithinApplicationDirectory(name);
}

std::string DiskAndPackSoundFiles::DiskPath(const std::string& name) const {
  std::optional<std::string> inside = platform::ConfinePath(name);
  // An empty path means the name was refused for the disk. The callers test for it and never open
  // it, since directory_ alone would be no file.
  return inside ? directory_ + *inside : std::string();
}

bool DiskAndPackSoundFiles::Sniff(const std::string& name, uint8_t head[40], uint64_t& size,
                                  uint64_t minPackSize) {
  // Zeroed first, so a file shorter than 40 bytes leaves zeros after its data and not the caller's
  // old bytes.
  std::memset(head, 0, 40);
  std::string path = DiskPath(name);
  CFile file;
  if (!path.empty() && file.Open(path, 1)) {
    size = file.GetSize();
    file.Read(head, 40);
    return true;
  }
  // The list is asked for at each search, so a pack registered later is found without making this
  // object again.
  for (const std::string& pack : packs_ ? packs_() : std::list<std::string>{}) {
    CPackFile archive;
    if (!archive.Open(directory_ + pack, 1) || !archive.LoadEntry(name)) continue;
    // An entry that is too small does not end the search; a later pack may hold a larger one.
    if (archive.GetDataSize() < minPackSize) continue;
    size = archive.GetDataSize();
    std::memcpy(head, archive.GetData(), std::min<uint64_t>(40, size));
    return true;
  }
  return false;
}

bool DiskAndPackSoundFiles::ReadWhole(const std::string& name, std::vector<uint8_t>& out, bool& fromPack) {
  std::string path = DiskPath(name);
  CFile file;
  if (!path.empty() && file.Open(path, 1)) {
    out.resize(file.GetSize());
    // A short read fails the call without trying the packs. An empty file succeeds with an empty
    // buffer.
    if (!out.empty() && static_cast<size_t>(file.Read(out.data(), static_cast<uint32_t>(out.size()))) != out.size())
      return false;
    fromPack = false;
    return true;
  }
  for (const std::string& pack : packs_ ? packs_() : std::list<std::string>{}) {
    CPackFile archive;
    if (!archive.Open(directory_ + pack, 1) || !archive.LoadEntry(name)) continue;
    out.assign(archive.GetData(), archive.GetData() + archive.GetDataSize());
    fromPack = true;
    return true;
  }
  return false;
}

// Null for a sound that exists only in a pack; its data is to be had through ReadWhole.
std::unique_ptr<SoundStreamFile> DiskAndPackSoundFiles::OpenOnDisk(const std::string& name) {
  std::string path = DiskPath(name);
  if (path.empty()) return nullptr;
  auto file = std::make_unique<CFile>();
  if (!file->Open(path, 1)) return nullptr;
  return std::make_unique<DiskStreamFile>(std::move(file));
}

std::string DiskAndPackSoundFiles::KeyOf(const std::string& name) {
  // The same two places, in the same order, as the reads: the confined disk path, then the packs.
  const std::string path = DiskPath(name);
  std::string key = path.empty() ? std::string() : DiskFileKeyOf(path);
  if (key.empty()) key = PackFileKeyOf(name, directory_, packs_ ? packs_() : std::list<std::string>{});
  return key;
}
