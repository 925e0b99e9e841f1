/*
 * Reads a whole file into a string, from disk or from an entry of a pack archive. Both ways check
 * confinement before opening, cap the size at kMaxParsedFileSize, and answer nullopt for each kind
 * of failure, so a caller cannot tell which step failed.
 */
#include "stg/stage/script_file_source.h"

#include <cstdint>
#include <memory>

#include "framework/file/file.h"
#include "framework/file/load_work.h"
#include "framework/file/pack_file.h"
#include "framework/file/parsed_file_limit.h"
#include "platform/native_file.h"
#include "platform/path_confinement.h"

std::optional<std::string> ReadConfinedDiskFile(const std::string& path) {
  if (!platform::IsWithinApplicationDirectory(path)) return std::nullopt;
  const LoadWorkScope work;
  CFile file;
  if (!file.Open(path, 1)) return std::nullopt;
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  if (!file.ReadWhole(&data, &size, kMaxParsedFileSize)) return std::nullopt;
  // The explicit size keeps zero bytes inside the file from ending the string.
  return std::string(reinterpret_cast<const char*>(data.get()), size);
}

std::optional<std::string> ReadConfinedPackEntry(const std::string& archivePath, const std::string& entryPath) {
  if (!platform::IsWithinApplicationDirectory(archivePath)) return std::nullopt;
  const LoadWorkScope work;
  CPackFile pack;
  if (!pack.Open(archivePath, 1) || !pack.LoadEntry(entryPath, kMaxParsedFileSize)) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(pack.GetData()), pack.GetDataSize());
}
