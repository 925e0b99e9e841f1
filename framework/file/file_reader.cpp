/*
 * Reads a file to be parsed into one owned buffer and puts a cursor at its start. The short Load
 * checks the path against its origin, picks the directory and pack list and hands over to the long
 * one, which tries the disk and then the pack entries. Both sources end in Take.
 */
#include "framework/file/file_reader.h"

#include <algorithm>

#include "framework/app/game_app_base.h"
#include "framework/file/file.h"
#include "framework/file/load_work.h"
#include "framework/file/pack_file.h"
#include "framework/file/pack_lookup.h"
#include "framework/file/parsed_file_limit.h"
#include "platform/native_file.h"
#include "platform/program_directory.h"

void CFileReader::Take(std::unique_ptr<uint8_t[]> data, uint32_t size) {
  data_ = std::move(data);
  size_ = size;
  cursor_ = data_.get();
  end_ = data_.get() + size;
}

void CFileReader::SetCursor(const uint8_t* cursor) {
  if (!data_) return;
  cursor_ = std::clamp(cursor, static_cast<const uint8_t*>(data_.get()), end_);
}

int CFileReader::Load(const std::string& path, PathOrigin origin) {
  if (!MayLoad(path, origin)) return 0;
  if (CGameAppBase* app = GetGameApp()) return Load(path, app->GetCurrentDirectory(), app->GetPackList());
  return Load(path, platform::ApplicationDirectory(), {});
}

int CFileReader::Load(const std::string& path, const std::string& directory,
                      const std::list<std::string>& packs) {
  // Lives until the return, so the disk attempt and the pack search are charged as one load.
  const LoadWorkScope work;
  CFile file;
  if (file.Open(path, 1)) {
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    // A file that opens on disk decides the load: when it cannot be read whole, the packs are not
    // tried and the data held before stays.
    if (!file.ReadWhole(&data, &size, kMaxParsedFileSize)) return 0;
    Take(std::move(data), size);
    return 1;
  }
  // An entry that does not load (damaged, or too large) is passed over like a missing one.
  const bool found = VisitPackEntries(path, directory, packs, [&](CPackFile& pack, size_t entry, const std::string& name) {
    if (!pack.LoadEntryAt(entry, kMaxParsedFileSize)) return false;
    // Fetched before TakeData, which sets the pack's size to zero.
    const uint32_t size = pack.GetDataSize();
    Take(pack.TakeData(), size);
    fromPack_ = 1;
    packPath_ = directory + name;
    return true;
  });
  return found ? 1 : 0;
}
