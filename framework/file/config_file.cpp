/*
 * Parses a keyed-record file into memory: a header, a record count, then entries of key length,
 * key, offset and length that point at data in the same image. ReadFromFile empties the list and
 * hands the whole file to ReadFromImage, which appends records until an entry fails a check.
 * GetRecord then searches them in file order.
 */
#include "framework/file/config_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/file/file.h"
#include "framework/file/record_ranges.h"
#include "platform/little_endian.h"

namespace {

constexpr uint32_t kMaxKeyLength = 255;

}  // namespace

int CConfigFile::ReadFromFile(const std::string& path) {
  records_.clear();
  CFile file;
  if (!file.Open(path, 1)) return 0;
  std::unique_ptr<uint8_t[]> image;
  uint32_t size = 0;
  if (!file.ReadWhole(&image, &size)) return 0;
  return ReadFromImage(image.get(), size);
}

int CConfigFile::ReadFromImage(const uint8_t* image, uint64_t size) {
  const uint64_t headerSize = header_.size();
  if (size < headerSize + 4 || std::memcmp(image, header_.data(), headerSize) != 0) return 0;
  uint32_t count = LoadU32(image + headerSize);
  uint64_t at = headerSize + 4;
  CRecordRanges ranges(size);
  for (uint32_t i = 0; i < count; ++i) {
    if (size - at < 4) break;
    uint32_t keyLength = LoadU32(image + at);
    at += 4;
    // The 8 bytes are the offset and length after the key, so a key length of 5 needs 13 bytes
    // left.
    if (keyLength > kMaxKeyLength || size - at < static_cast<uint64_t>(keyLength) + 8) break;
    const char* key = reinterpret_cast<const char*>(image + at);
    Record r;
    // A key padded with NULs ends at the first one.
    r.key.assign(key, strnlen(key, keyLength));
    at += keyLength;
    uint32_t offset = LoadU32(image + at);
    uint32_t length = LoadU32(image + at + 4);
    at += 8;
    // The range must be claimed before the copy below reads from it.
    if (!ranges.Claim(offset, length)) break;
    r.data.assign(image + offset, image + offset + length);
    records_.push_back(std::move(r));
  }
  return 1;
}

std::vector<uint8_t> CConfigFile::GetRecord(const std::string& key) const {
  for (const Record& r : records_)
    if (r.key == key) return r.data;
  return {};
}
