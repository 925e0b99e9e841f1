/*
 * Reads step files from the disk or from one archive behind a common interface. A caller can ask
 * KeyOf which file a path finds, and Read for its text under a byte limit. Both sources check
 * confinement to the program directory: the disk source for each path, the archive source once for
 * the archive's own path.
 */
#include "stg/stage/step_file_source.h"

#include <optional>
#include <utility>

#include "framework/file/file.h"
#include "framework/file/file_key.h"
#include "framework/file/load_work.h"
#include "framework/file/pack_file.h"
#include "framework/file/parsed_file_limit.h"
#include "platform/path_confinement.h"

std::string DiskStepFiles::KeyOf(const std::string& path) {
  if (!platform::IsWithinApplicationDirectory(path)) return {};
  const LoadWorkScope work;
  return DiskFileKeyOf(path, &matches_);
}

// The fixed limit is tested before the caller's: a file above kMaxParsedFileSize is kMissing even
// if it also exceeds maxBytes. The output text is written only on kRead.
StepFileSource::ReadResult DiskStepFiles::Read(const std::string& path, uint64_t maxBytes, std::string* text) {
  if (!platform::IsWithinApplicationDirectory(path)) return ReadResult::kMissing;
  const LoadWorkScope work;
  CFile file;
  if (!file.Open(path, 1) || file.GetSize() > kMaxParsedFileSize) return ReadResult::kMissing;
  if (file.GetSize() > maxBytes) return ReadResult::kTooLarge;
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  if (!file.ReadWhole(&data, &size, kMaxParsedFileSize)) return ReadResult::kMissing;
  text->assign(reinterpret_cast<const char*>(data.get()), size);
  return ReadResult::kRead;
}

PackStepFiles::PackStepFiles(std::string archivePath) : archivePath_(std::move(archivePath)) {}

// Defined here because the header only forward-declares CPackFile, and the unique_ptr needs the
// full type to delete it.
PackStepFiles::~PackStepFiles() = default;

CPackFile* PackStepFiles::Archive() {
  if (!opened_) {
    // Set before the attempt, so an archive that failed to open is not tried again and each later
    // lookup finds nothing.
    opened_ = true;
    auto pack = std::make_unique<CPackFile>();
    if (platform::IsWithinApplicationDirectory(archivePath_) && pack->Open(archivePath_, 1)) pack_ = std::move(pack);
  }
  return pack_.get();
}

std::string PackStepFiles::KeyOf(const std::string& path) {
  const LoadWorkScope work;
  CPackFile* pack = Archive();
  const int entry = pack ? pack->FindEntry(path) : -1;
  // The entry's index is the key, so spellings that find the same entry share it: index 7 gives
  // "entry:7".
  return entry < 0 ? std::string() : "entry:" + std::to_string(entry);
}

StepFileSource::ReadResult PackStepFiles::Read(const std::string& path, uint64_t maxBytes, std::string* text) {
  const LoadWorkScope work;
  CPackFile* pack = Archive();
  const int entry = pack ? pack->FindEntry(path) : -1;
  if (entry < 0) return ReadResult::kMissing;
  // What it unpacks to is what reading it makes, told before anything of it is read or inflated.
  const std::optional<uint32_t> size = pack->GetUnpackedSize(static_cast<size_t>(entry));
  if (!size || *size > kMaxParsedFileSize) return ReadResult::kMissing;
  if (*size > maxBytes) return ReadResult::kTooLarge;
  if (!pack->LoadEntryAt(static_cast<size_t>(entry), kMaxParsedFileSize)) return ReadResult::kMissing;
  // Copies the data out of the pack's own buffer, so the text does not depend on what the pack
  // loads next.
  text->assign(reinterpret_cast<const char*>(pack->GetData()), pack->GetDataSize());
  return ReadResult::kRead;
}
