/*
 * Looks a name up once, on disk and then in the registered packs, and keeps what a later read
 * needs: the resolved path, or the open archive and the name asked for. Whatever is found gets a
 * key, and Read picks its source by whether an archive is held.
 */
#include "framework/file/found_file.h"

#include <optional>

#include "framework/app/game_app_base.h"
#include "framework/file/pack_file.h"
#include "platform/native_file.h"
#include "platform/path_resolver.h"
#include "platform/program_directory.h"

// Defined here, where CPackFile is complete: the header only declares it, and the unique_ptr
// member must be able to delete it.
FoundFile::FoundFile() = default;
FoundFile::FoundFile(FoundFile&&) noexcept = default;
FoundFile& FoundFile::operator=(FoundFile&&) noexcept = default;
FoundFile::~FoundFile() = default;

FoundFile FoundFile::Find(const std::string& path, PathOrigin origin) {
  if (!MayLoad(path, origin)) return {};
  FoundFile found;
  if (const std::optional<std::string> native = platform::ResolveExistingFile(path)) {
    found.native_ = *native;
    found.key_ = "disk:" + *native;
    return found;
  }
  return FindInPacks(path);
}

FoundFile FoundFile::FindInPacks(const std::string& path) {
  CGameAppBase* app = GetGameApp();
  if (app == nullptr) return {};
  const std::string& directory = app->GetCurrentDirectory();
  for (const std::string& name : app->GetPackList()) {
    const std::optional<std::string> archive = platform::ResolveExistingFile(directory + name);
    if (!archive) continue;
    auto pack = std::make_unique<CPackFile>();
    if (!pack->Open(directory + name, 1)) continue;
    const int entry = pack->FindEntry(path);
    if (entry < 0) continue;
    FoundFile found;
    // Built from the entry's number, not the name asked for, so names differing only in ASCII
    // letter case share a key; entry 3 ends it in "#3".
    found.key_ = "pack:" + *archive + "#" + std::to_string(entry);
    found.pack_ = std::move(pack);
    found.entry_ = path;
    return found;
  }
  return {};
}

bool FoundFile::Read(std::vector<uint8_t>* bytes, uint32_t maxSize) {
  bytes->clear();
  if (pack_) {
    if (!pack_->LoadEntry(entry_, maxSize)) return false;
    bytes->assign(pack_->GetData(), pack_->GetData() + pack_->GetDataSize());
    return true;
  }
  if (native_.empty()) return false;
  platform::NativeFile file;
  if (!file.OpenResolvedRead(native_)) return false;
  const uint64_t size = file.Size();
  // Checked before the resize, so a file over the limit allocates nothing.
  if (size > maxSize) return false;
  bytes->resize(static_cast<size_t>(size));
  return file.Read(bytes->data(), size) == static_cast<int64_t>(size);
}
