#include "framework/file/pack_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/little_endian.h"
#include "framework/file/string_util.h"
#include "platform/codepage.h"

namespace {

constexpr char kPackMagic[10] = {'P', 'A', 'C', 'K', '_', 'F', 'I', 'L', 'E', '\0'};
constexpr char kZipMagic[13] = {'C', 'O', 'M', 'P', 'R', 'E', 'S', 'S', '_', 'Z', 'I', 'P', '\0'};
constexpr uint32_t kHeaderSize = sizeof(kPackMagic) + 4;
constexpr uint32_t kZipHeaderSize = 17;  // marker and the u32 uncompressed size
constexpr uint32_t kMaxNameLength = 255;
constexpr uint32_t kFirstRead = 65536;           // holds the whole directory of most archives
constexpr uint64_t kMaxHintedRead = 16u << 20;  // a damaged offset must not pull in a whole archive
constexpr uint64_t kMaxInflated = uint64_t{1} << 30;
constexpr uint64_t kInflateMargin = 65536;

unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Entry names compare ignoring ASCII letter case; the second byte of a double-byte character is taken
// as it is, so two different characters never compare equal. ASCII bytes are never lead bytes, so
// only the others are tested for one.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 0x80 && platform::IsDBCSLeadByte(x) && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (FoldAscii(x) != FoldAscii(y)) return false;
  }
  return true;
}

// A quick necessary condition for EqualNoCase (every byte folded, trail bytes too), tested from the
// end, where the names of one archive mostly differ.
bool MayEqualNoCase(std::string_view name, std::string_view foldedWanted) {
  if (name.size() != foldedWanted.size()) return false;
  for (size_t i = name.size(); i-- > 0;)
    if (FoldAscii(static_cast<unsigned char>(name[i])) != static_cast<unsigned char>(foldedWanted[i])) return false;
  return true;
}

// Inflates a zlib stream that must end within the input and produce at most maxSize bytes, straight
// into the buffer handed out: it holds maxSize plus one byte, so output beyond the limit is seen.
// The caller bounds maxSize by what the input can yield.
bool Inflate(const uint8_t* input, uint32_t inputSize, uint32_t maxSize, std::unique_ptr<uint8_t[]>* out,
             uint32_t* outSize) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  const uint64_t capacity = uint64_t{maxSize} + 1;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[capacity]);
  zs.next_in = const_cast<Bytef*>(input);
  zs.avail_in = inputSize;
  zs.next_out = buffer.get();
  zs.avail_out = static_cast<uInt>(capacity);
  int r = Z_OK;
  // Z_BUF_ERROR means the input ran out before the end of the stream, or the output reached the limit.
  while (r == Z_OK) r = inflate(&zs, Z_NO_FLUSH);
  const uint64_t produced = capacity - zs.avail_out;
  bool ok = r == Z_STREAM_END && produced <= maxSize;
  if (inflateEnd(&zs) != Z_OK) ok = false;
  if (!ok) return false;
  *out = std::move(buffer);
  *outSize = static_cast<uint32_t>(produced);
  return true;
}

}  // namespace

uint32_t MaxInflatedPackEntrySize(uint32_t storedSize) {
  const uint64_t stream = storedSize > kZipHeaderSize ? storedSize - kZipHeaderSize : 0;
  return static_cast<uint32_t>(std::min<uint64_t>(kMaxInflated, stream * 1032 + kInflateMargin));
}

int CPackFile::Open(const std::string& path, int mode) {
  directoryRead_ = false;
  directoryBytes_.clear();
  directory_.clear();
  return CFile::Open(path, mode);
}

void CPackFile::Close() {
  directoryRead_ = false;
  directoryBytes_.clear();
  directory_.clear();
  CFile::Close();
}

std::string_view CPackFile::NameOf(const DirectoryEntry& entry) const {
  return std::string_view(reinterpret_cast<const char*>(directoryBytes_.data()) + entry.nameAt, entry.nameLength);
}

void CPackFile::ReadDirectory() {
  if (directoryRead_) return;
  directoryRead_ = true;
  directoryBytes_.clear();
  directory_.clear();
  if (!IsOpen() || !Seek(0, FILE_BEGIN)) return;
  const uint64_t fileSize = file_.Size();
  // Reads up to `want` bytes of the file into the directory bytes; false when none could be added.
  auto readTo = [&](uint64_t want) {
    want = std::min(want, fileSize);
    const size_t have = directoryBytes_.size();
    if (want <= have) return false;
    directoryBytes_.resize(static_cast<size_t>(want));
    const int got = Read(directoryBytes_.data() + have, static_cast<uint32_t>(want - have));
    directoryBytes_.resize(have + static_cast<size_t>(std::max(got, 0)));
    return directoryBytes_.size() > have;
  };
  readTo(kFirstRead);
  if (directoryBytes_.size() < kHeaderSize ||
      std::memcmp(directoryBytes_.data(), kPackMagic, sizeof(kPackMagic)) != 0) {
    directoryBytes_.clear();
    return;
  }
  const uint32_t count = LoadU32(directoryBytes_.data() + sizeof(kPackMagic));
  // Archives keep their stored data behind the directory, so the first entry's data offset says
  // where the directory ends: one more read then fetches the rest of it. Anything else just takes
  // more reads, each doubling what was read.
  uint64_t hint = 0;
  size_t at = kHeaderSize;
  directory_.reserve(std::min<size_t>(count, directoryBytes_.size() / 12));
  // True when the n bytes at `at` have been read (reading more as needed).
  auto need = [&](size_t n) {
    while (directoryBytes_.size() - at < n) {
      const uint64_t next = std::max<uint64_t>({at + n, hint, uint64_t{directoryBytes_.size()} * 2});
      if (!readTo(next)) return false;
    }
    return true;
  };
  for (uint32_t i = 0; i < count; ++i) {
    if (directoryBytes_.size() - at < 4 && !need(4)) break;
    const uint32_t length = LoadU32(directoryBytes_.data() + at);
    // An over-long name, or an entry reaching past the end of the file, is damage from there on.
    if (length > kMaxNameLength) break;
    if (directoryBytes_.size() - at < 12 + size_t{length} && !need(12 + size_t{length})) break;
    DirectoryEntry entry;
    entry.nameAt = static_cast<uint32_t>(at + 4);
    const char* name = reinterpret_cast<const char*>(directoryBytes_.data()) + entry.nameAt;
    entry.nameLength = static_cast<uint32_t>(strnlen(name, length));
    entry.offset = LoadU32(directoryBytes_.data() + at + 4 + length);
    entry.size = LoadU32(directoryBytes_.data() + at + 8 + length);
    if (i == 0) hint = std::min<uint64_t>(entry.offset, kMaxHintedRead);
    directory_.push_back(entry);
    at += 12 + size_t{length};
  }
  directoryBytes_.resize(at);
}

int CPackFile::FindEntry(const std::string& path) {
  ReadDirectory();
  const std::string wanted = GetFileNameWithExt(path);
  std::string folded = wanted;
  for (char& c : folded) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
  for (size_t i = 0; i < directory_.size(); ++i) {
    const std::string_view name = NameOf(directory_[i]);
    if (MayEqualNoCase(name, folded) && EqualNoCase(name, wanted)) return static_cast<int>(i);
  }
  return -1;
}

int CPackFile::LoadEntry(const std::string& path, uint32_t maxSize) {
  data_.reset();
  dataSize_ = 0;
  const int found = FindEntry(path);
  if (found < 0) return 0;
  const DirectoryEntry entry = directory_[static_cast<size_t>(found)];

  // The stored bytes must lie inside the file; anything else is a damaged archive.
  if (static_cast<uint64_t>(entry.offset) + entry.size > file_.Size()) return 0;
  if (entry.size > maxSize && !MayHoldCompressedWithin(entry, maxSize)) return 0;
  const int64_t at = file_.Seek(entry.offset, platform::SeekFrom::Begin);
  if (at < 0) return 0;
  position_ = static_cast<int32_t>(static_cast<uint32_t>(at));
  std::unique_ptr<uint8_t[]> stored(new uint8_t[std::max<uint32_t>(entry.size, 1)]);
  if (entry.size != 0 && static_cast<uint32_t>(Read(stored.get(), entry.size)) != entry.size) return 0;

  if (entry.size >= sizeof(kZipMagic) && std::memcmp(stored.get(), kZipMagic, sizeof(kZipMagic)) == 0) {
    // A marker without room for the size field cannot be a compressed entry, and a declared size no
    // stream of this length can reach is a damaged one. Inflation stops at the declared size, so
    // an entry that declares no more than maxSize never yields more.
    if (entry.size < kZipHeaderSize) return 0;
    const uint32_t declared = LoadU32(stored.get() + sizeof(kZipMagic));
    if (declared > MaxInflatedPackEntrySize(entry.size) || declared > maxSize) return 0;
    std::unique_ptr<uint8_t[]> inflated;
    uint32_t inflatedSize = 0;
    if (!Inflate(stored.get() + kZipHeaderSize, entry.size - kZipHeaderSize, declared, &inflated, &inflatedSize))
      return 0;
    data_ = std::move(inflated);
    dataSize_ = inflatedSize;
  } else {
    data_ = std::move(stored);
    dataSize_ = entry.size;
  }
  name_ = std::string(NameOf(entry));
  return 1;
}

bool CPackFile::MayHoldCompressedWithin(const DirectoryEntry& entry, uint32_t maxSize) {
  // Only a compressed entry may be stored larger than what it unpacks to, and then no more than the
  // longest stream zlib makes of that much.
  if (entry.size < kZipHeaderSize || entry.size - kZipHeaderSize > compressBound(maxSize)) return false;
  uint8_t head[kZipHeaderSize];
  const int64_t at = file_.Seek(entry.offset, platform::SeekFrom::Begin);
  if (at < 0) return false;
  position_ = static_cast<int32_t>(static_cast<uint32_t>(at));
  return Read(head, kZipHeaderSize) == static_cast<int>(kZipHeaderSize) &&
         std::memcmp(head, kZipMagic, sizeof(kZipMagic)) == 0 && LoadU32(head + sizeof(kZipMagic)) <= maxSize;
}

std::unique_ptr<uint8_t[]> CPackFile::TakeData() {
  dataSize_ = 0;
  return std::move(data_);
}

std::string CPackFile::GetEntryName(int index) {
  ReadDirectory();
  if (index < 0 || static_cast<size_t>(index) >= directory_.size()) return std::string();
  return std::string(NameOf(directory_[static_cast<size_t>(index)]));
}

std::vector<std::string> CPackFile::GetEntryNames() {
  ReadDirectory();
  std::vector<std::string> names;
  names.reserve(directory_.size());
  for (const DirectoryEntry& e : directory_) names.emplace_back(NameOf(e));
  return names;
}
