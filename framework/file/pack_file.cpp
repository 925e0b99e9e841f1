#include "framework/file/pack_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/file/little_endian.h"
#include "framework/file/string_util.h"
#include "platform/codepage.h"

namespace {

constexpr char kPackMagic[10] = {'P', 'A', 'C', 'K', '_', 'F', 'I', 'L', 'E', '\0'};
constexpr char kZipMagic[13] = {'C', 'O', 'M', 'P', 'R', 'E', 'S', 'S', '_', 'Z', 'I', 'P', '\0'};
constexpr uint32_t kZipHeaderSize = 17;  // marker and the u32 uncompressed size
constexpr uint32_t kMaxNameLength = 255;
constexpr uint32_t kPiece = 65536;

// Entry names compare ignoring ASCII letter case; the second byte of a double-byte character is taken
// as it is, so two different characters never compare equal.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (platform::IsDBCSLeadByte(x) && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Inflates a zlib stream that must end within the input and produce at most maxSize bytes. Output is
// collected through a fixed window into a buffer that grows as it arrives, so a declared size never
// allocates more than the stream really yields.
bool Inflate(const uint8_t* input, uint64_t inputSize, uint64_t maxSize, std::vector<uint8_t>* out) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  std::vector<uint8_t> window(kPiece);
  uint64_t fed = 0;
  bool ok = false;
  out->clear();
  for (;;) {
    if (zs.avail_in == 0 && fed < inputSize) {
      uInt piece = static_cast<uInt>(std::min<uint64_t>(kPiece, inputSize - fed));
      zs.next_in = const_cast<Bytef*>(input + fed);
      zs.avail_in = piece;
      fed += piece;
    }
    zs.next_out = window.data();
    zs.avail_out = kPiece;
    int r = inflate(&zs, Z_NO_FLUSH);
    size_t produced = kPiece - zs.avail_out;
    if (out->size() + produced > maxSize) break;
    out->insert(out->end(), window.begin(), window.begin() + static_cast<std::ptrdiff_t>(produced));
    if (r == Z_STREAM_END) {
      ok = true;
      break;
    }
    // Z_BUF_ERROR here means the input ran out before the end of the stream.
    if (r != Z_OK) break;
  }
  if (inflateEnd(&zs) != Z_OK) ok = false;
  return ok;
}

}  // namespace

bool CPackFile::ReadExact(void* buffer, uint32_t n) {
  return n == 0 || static_cast<uint32_t>(Read(buffer, n)) == n;
}

bool CPackFile::ReadHeader(uint32_t* count) {
  if (!IsOpen() || !Seek(0, FILE_BEGIN)) return false;
  char magic[sizeof(kPackMagic)];
  if (!ReadExact(magic, sizeof(magic)) || std::memcmp(magic, kPackMagic, sizeof(magic)) != 0)
    return false;
  uint8_t n[4];
  if (!ReadExact(n, 4)) return false;
  *count = LoadU32(n);
  return true;
}

bool CPackFile::ReadDirectoryEntry(DirectoryEntry* entry) {
  uint8_t field[4];
  if (!ReadExact(field, 4)) return false;
  uint32_t length = LoadU32(field);
  if (length > kMaxNameLength) return false;
  char name[kMaxNameLength];
  if (!ReadExact(name, length)) return false;
  entry->name.assign(name, strnlen(name, length));
  uint8_t rest[8];
  if (!ReadExact(rest, 8)) return false;
  entry->offset = LoadU32(rest);
  entry->size = LoadU32(rest + 4);
  return true;
}

int CPackFile::LoadEntry(const std::string& path) {
  data_.reset();
  dataSize_ = 0;
  uint32_t count = 0;
  if (!ReadHeader(&count)) return 0;
  std::string wanted = GetFileNameWithExt(path);

  DirectoryEntry entry;
  bool found = false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadDirectoryEntry(&entry)) return 0;
    if (EqualNoCase(entry.name, wanted)) {
      found = true;
      break;
    }
  }
  if (!found) return 0;

  // The stored bytes must lie inside the file; anything else is a damaged archive.
  uint64_t fileSize = file_.Size();
  if (static_cast<uint64_t>(entry.offset) + entry.size > fileSize) return 0;
  int64_t at = file_.Seek(entry.offset, platform::SeekFrom::Begin);
  if (at < 0) return 0;
  position_ = static_cast<int32_t>(static_cast<uint32_t>(at));
  std::unique_ptr<uint8_t[]> stored(new uint8_t[std::max<uint32_t>(entry.size, 1)]);
  if (!ReadExact(stored.get(), entry.size)) return 0;

  if (entry.size >= sizeof(kZipMagic) && std::memcmp(stored.get(), kZipMagic, sizeof(kZipMagic)) == 0) {
    // A marker without room for the size field cannot be a compressed entry.
    if (entry.size < kZipHeaderSize) return 0;
    uint32_t declared = LoadU32(stored.get() + sizeof(kZipMagic));
    std::vector<uint8_t> inflated;
    if (!Inflate(stored.get() + kZipHeaderSize, entry.size - kZipHeaderSize, declared, &inflated))
      return 0;
    data_.reset(new uint8_t[std::max<size_t>(inflated.size(), 1)]);
    std::copy(inflated.begin(), inflated.end(), data_.get());
    dataSize_ = static_cast<uint32_t>(inflated.size());
  } else {
    data_ = std::move(stored);
    dataSize_ = entry.size;
  }
  name_ = entry.name;
  return 1;
}

std::string CPackFile::GetEntryName(int index) {
  uint32_t count = 0;
  if (index < 0 || !ReadHeader(&count) || static_cast<uint32_t>(index) >= count) return std::string();
  DirectoryEntry entry;
  for (int i = 0; i <= index; ++i)
    if (!ReadDirectoryEntry(&entry)) return std::string();
  return entry.name;
}
