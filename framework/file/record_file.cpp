/*
 * Reads and writes keyed records held in a list in file order. Both ways of reading go through
 * ParseDirectory, which checks every range before a record is copied: one takes the whole image,
 * the other reads the directory in pieces and then seeks to the wanted records. Writing goes
 * through BuildImage, which lays the records out afresh and updates their offsets. Lookups walk
 * the list from the front, so the first of two equal keys wins.
 */
#include "framework/file/record_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/file/file.h"
#include "framework/file/record_ranges.h"
#include "platform/little_endian.h"
#include "platform/safe_write.h"

namespace {

constexpr size_t kHeaderSize = 9;  // "DATA_FILE", no NUL
// Only a starting size: a directory that runs past it is fetched by doubling the amount read.
constexpr uint32_t kFirstDirectoryRead = 4096;

struct DirectoryEntry {
  std::string key;
  uint32_t offset;
  uint32_t length;
};

enum class DirectoryRead { Complete, NeedMore, Damaged };

// The directory of a file of fileSize bytes whose first `available` bytes are at hand: every entry
// up to the damage, if any (a record outside the file or sharing bytes with an earlier one is damage). NeedMore when the directory runs past the bytes at hand but not past
// the file.
DirectoryRead ParseDirectory(const uint8_t* image, uint64_t available, uint64_t fileSize, const std::string& magic,
                             std::vector<DirectoryEntry>& entries) {
  // Each call parses from the start again, so entries left by a shorter attempt must go.
  entries.clear();
  // With 4096 of 10000 bytes at hand, a field ending at 5000 asks for more, while one ending at
  // 12000 can never be satisfied and is damage.
  const auto shortOf = [&](uint64_t end) { return end > fileSize ? DirectoryRead::Damaged : DirectoryRead::NeedMore; };
  if (available < kHeaderSize + 4) return shortOf(kHeaderSize + 4);
  if (std::memcmp(image, magic.data(), kHeaderSize) != 0) return DirectoryRead::Damaged;
  const uint32_t count = LoadU32(image + kHeaderSize);
  uint64_t at = kHeaderSize + 4;
  CRecordRanges ranges(fileSize);
  for (uint32_t i = 0; i < count; ++i) {
    // The position never passes the bytes at hand, so this unsigned subtraction cannot wrap.
    if (available - at < 4) return shortOf(at + 4);
    const uint32_t keyLength = LoadU32(image + at);
    at += 4;
    // The key and the offset and length behind it are checked together, in 64 bits so that a huge
    // key length cannot overflow the sum.
    if (available - at < static_cast<uint64_t>(keyLength) + 8) return shortOf(at + keyLength + 8);
    DirectoryEntry e;
    e.key.assign(reinterpret_cast<const char*>(image + at), keyLength);
    at += keyLength;
    e.offset = LoadU32(image + at);
    e.length = LoadU32(image + at + 4);
    at += 8;
    // Claimed before the entry is added, so every entry in the list has a range inside the file,
    // even when the parse stops at damage.
    if (!ranges.Claim(e.offset, e.length)) return DirectoryRead::Damaged;
    entries.push_back(std::move(e));
  }
  return DirectoryRead::Complete;
}

}  // namespace

int CRecordFile::ReadFromFile(const std::string& path) {
  records_.clear();
  CFile file;
  if (!file.Open(path, 1)) return 0;
  std::unique_ptr<uint8_t[]> image;
  uint32_t size = 0;
  if (!file.ReadWhole(&image, &size)) return 0;
  return ReadFromImage(image.get(), size);
}

// Does not clear the list first, unlike the file readers. The whole image is at hand, so the parse
// ends either complete or damaged and never asks for more.
int CRecordFile::ReadFromImage(const uint8_t* image, uint64_t size) {
  std::vector<DirectoryEntry> entries;
  const bool complete = ParseDirectory(image, size, size, header_, entries) == DirectoryRead::Complete;
  for (DirectoryEntry& e : entries) {
    Record r;
    r.key = std::move(e.key);
    // The pointers stay inside the image because the parse accepted this range.
    r.data.assign(image + e.offset, image + e.offset + e.length);
    r.offset = e.offset;
    records_.push_back(std::move(r));
  }
  return complete ? 1 : 0;
}

int CRecordFile::ReadRecordsFromFile(const std::string& path, const std::vector<std::string>& keys) {
  records_.clear();
  CFile file;
  if (!file.Open(path, 1)) return 0;
  const uint32_t fileSize = file.GetSize();
  // The directory, read in growing pieces until it is whole.
  std::vector<uint8_t> head;
  std::vector<DirectoryEntry> entries;
  // Reads 4096, 8192, 16384 bytes and so on, capped at the file size. The loop ends at the latest
  // there, since with the whole file at hand the parse no longer asks for more.
  for (uint64_t want = std::min(fileSize, kFirstDirectoryRead);; want = std::min<uint64_t>(fileSize, want * 2)) {
    const size_t had = head.size();
    head.resize(static_cast<size_t>(want));
    const uint32_t more = static_cast<uint32_t>(want - had);
    // Each read continues where the last one stopped, so only the new bytes are fetched and
    // appended.
    if (more != 0 && static_cast<uint32_t>(file.Read(head.data() + had, more)) != more) return 0;
    const DirectoryRead read = ParseDirectory(head.data(), head.size(), fileSize, header_, entries);
    if (read == DirectoryRead::Damaged) return 0;
    if (read == DirectoryRead::Complete) break;
  }
  for (const DirectoryEntry& e : entries) {
    const bool wanted = std::find(keys.begin(), keys.end(), e.key) != keys.end();
    // Find sees the records loaded so far, which skips later duplicates of a key. A wanted key
    // that the file lacks is not an error.
    if (!wanted || Find(e.key) != nullptr) continue;
    Record r;
    r.key = e.key;
    r.offset = e.offset;
    r.data.resize(e.length);
    // Seek takes a signed 32-bit offset, so a record starting beyond 2 GiB is refused rather than
    // turned negative.
    if (e.offset > INT32_MAX || !file.Seek(static_cast<int32_t>(e.offset), FILE_BEGIN)) return 0;
    if (e.length != 0 && static_cast<uint32_t>(file.Read(r.data.data(), e.length)) != e.length) return 0;
    records_.push_back(std::move(r));
  }
  return 1;
}

std::vector<uint8_t> CRecordFile::BuildImage() {
  // Each record adds three 32-bit fields and its key: one record with a 4-byte key gives 9 + 4 +
  // 12 + 4 = 29, which is where its data begins.
  uint64_t directory = kHeaderSize + 4;
  for (const Record& r : records_) directory += 12 + static_cast<uint64_t>(r.key.size());
  uint64_t total = directory;
  for (const Record& r : records_) total += r.data.size();
  // This limit is what makes the 32-bit casts and the running offset below exact.
  if (total > UINT32_MAX || records_.size() > UINT32_MAX) return {};

  uint32_t offset = static_cast<uint32_t>(directory);
  for (Record& r : records_) {
    r.offset = offset;
    offset += static_cast<uint32_t>(r.data.size());
  }
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(total));
  out.insert(out.end(), header_.begin(), header_.begin() + kHeaderSize);
  PutU32(&out, static_cast<uint32_t>(records_.size()));
  for (const Record& r : records_) {
    PutU32(&out, static_cast<uint32_t>(r.key.size()));
    out.insert(out.end(), r.key.begin(), r.key.end());
    PutU32(&out, r.offset);
    PutU32(&out, static_cast<uint32_t>(r.data.size()));
  }
  for (const Record& r : records_) out.insert(out.end(), r.data.begin(), r.data.end());
  return out;
}

int CRecordFile::WriteToFile(const std::string& path) {
  std::vector<uint8_t> image = BuildImage();
  // Even with no records the image has 13 bytes, so empty means the layout did not fit, and the
  // old file is not touched.
  if (image.empty()) return 0;
  return platform::WriteFileAtomically(path, image.data(), image.size()) ? 1 : 0;
}

const CRecordFile::Record* CRecordFile::Find(const std::string& key) const {
  for (const Record& r : records_)
    if (r.key == key) return &r;
  return nullptr;
}

bool CRecordFile::IsExists(const std::string& key) const { return Find(key) != nullptr; }

std::vector<uint8_t> CRecordFile::GetRecord(const std::string& key) const {
  const Record* r = Find(key);
  return r ? r->data : std::vector<uint8_t>();
}

// No terminator is added and the rest of a larger buffer is left alone. For a non-empty record a
// size of 0 copies nothing but still returns the buffer.
void* CRecordFile::GetRecordToBuffer(const std::string& key, void* buffer, uint32_t size) const {
  const Record* r = Find(key);
  if (!r || r->data.empty()) return nullptr;
  size_t n = std::min<size_t>(r->data.size(), size);
  if (n != 0) std::memcpy(buffer, r->data.data(), n);
  return buffer;
}

std::string CRecordFile::GetRecordAsString(const std::string& key) const {
  const Record* r = Find(key);
  if (!r || r->data.empty()) return "NULL";
  return std::string(r->data.begin(), r->data.end());
}

// Appends without looking for the key, so a second call with the same key leaves lookups on the
// first record. The offset stays 0 until BuildImage sets it.
void CRecordFile::SetRecord(const std::string& key, const void* data, uint32_t size) {
  Record r;
  r.key = key;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (size != 0) r.data.assign(p, p + size);
  records_.push_back(std::move(r));
}

void CRecordFile::SetRecordString(const std::string& key, const std::string& text) {
  SetRecord(key, text.data(), static_cast<uint32_t>(text.size()));
}
