#include "framework/file/pack_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/little_endian.h"

namespace {

constexpr char kZipMagic[13] = {'C', 'O', 'M', 'P', 'R', 'E', 'S', 'S', '_', 'Z', 'I', 'P', '\0'};
constexpr uint32_t kZipHeaderSize = 17;  // marker and the u32 uncompressed size
constexpr uint64_t kMaxInflated = uint64_t{1} << 30;
constexpr uint64_t kInflateMargin = 65536;
constexpr uint32_t kHeadInputPiece = 65536;  // what an entry's head is inflated from at a time

bool IsZipMarked(const uint8_t* stored, uint32_t size) {
  return size >= sizeof(kZipMagic) && std::memcmp(stored, kZipMagic, sizeof(kZipMagic)) == 0;
}

// Gives the stream more input when it has used all it had; false when there is no more.
using InflateInput = std::function<bool(z_stream& zs)>;

// Inflates a zlib stream straight into a buffer handed out. For a whole entry (`head` false) the
// stream must end within its input and produce at most `limit` bytes: the buffer holds one byte more,
// so output beyond the limit is seen. For a head, producing `limit` bytes is enough. The caller bounds
// the limit by what the input can yield.
bool Inflate(const InflateInput& more, uint32_t limit, bool head, std::unique_ptr<uint8_t[]>* out, uint32_t* outSize) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  const uint64_t capacity = uint64_t{limit} + (head ? 0 : 1);
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[std::max<uint64_t>(capacity, 1)]);
  zs.next_out = buffer.get();
  zs.avail_out = static_cast<uInt>(capacity);
  int r = Z_OK;
  // Z_BUF_ERROR means the input ran out before the end of the stream, or the output reached the limit.
  while (r == Z_OK && zs.avail_out > 0) {
    if (zs.avail_in == 0 && !more(zs)) break;
    r = inflate(&zs, Z_NO_FLUSH);
  }
  const uint64_t produced = capacity - zs.avail_out;
  bool ok = r == Z_STREAM_END ? produced <= limit : head && r == Z_OK && produced == capacity;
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
  directory_.reset();
  return CFile::Open(path, mode);
}

int CPackFile::Open(const std::string& path, std::shared_ptr<const CPackDirectory> known) {
  directory_.reset();
  if (!CFile::Open(path, 1)) return 0;
  if (known && known->GetStamp() == GetStamp()) directory_ = std::move(known);
  return 1;
}

void CPackFile::Close() {
  directory_.reset();
  CFile::Close();
}

const CPackDirectory& CPackFile::ReadDirectory(uint32_t entryLimit, CPackDirectory::PastLimit past) {
  if (!directory_) directory_ = CPackDirectory::Read(*this, entryLimit, past);
  return *directory_;
}

std::shared_ptr<const CPackDirectory> CPackFile::ShareDirectory() {
  ReadDirectory();
  return directory_;
}

int CPackFile::FindEntry(const std::string& path) { return ReadDirectory().Find(path); }

int CPackFile::LoadEntry(const std::string& path, uint32_t maxSize) {
  data_.reset();
  dataSize_ = 0;
  const int found = FindEntry(path);
  return found < 0 ? 0 : LoadEntryAt(static_cast<size_t>(found), maxSize);
}

int CPackFile::LoadEntryAt(size_t index, uint32_t maxSize) {
  data_.reset();
  dataSize_ = 0;
  const CPackDirectory& directory = ReadDirectory();
  if (index >= directory.Size()) return 0;
  if (directory.At(index).size > maxSize && !MayHoldCompressedWithin(directory.At(index), maxSize)) return 0;
  return LoadStored(index, maxSize, 0);
}

int CPackFile::LoadEntryHead(size_t index, uint32_t maxBytes, uint32_t maxSize) {
  data_.reset();
  dataSize_ = 0;
  if (index >= ReadDirectory().Size()) return 0;
  return LoadStored(index, maxSize, std::max<uint32_t>(maxBytes, 1));
}

bool CPackFile::SeekTo(uint64_t offset) {
  const int64_t at = file_.Seek(static_cast<int64_t>(offset), platform::SeekFrom::Begin);
  if (at < 0) return false;
  position_ = static_cast<int32_t>(static_cast<uint32_t>(at));
  return true;
}

int CPackFile::LoadStored(size_t index, uint32_t maxSize, uint32_t headBytes) {
  const Entry entry = ReadDirectory().At(index);
  const bool head = headBytes != 0;
  // The stored bytes must lie inside the file; anything else is a damaged archive.
  if (static_cast<uint64_t>(entry.offset) + entry.size > file_.Size() || !SeekTo(entry.offset)) return 0;
  // A whole entry is read at once; of a head first as much as tells a compressed entry.
  const uint32_t first = head ? std::min(entry.size, kZipHeaderSize) : entry.size;
  std::unique_ptr<uint8_t[]> stored(new uint8_t[std::max<uint32_t>(first, 1)]);
  if (first != 0 && static_cast<uint32_t>(Read(stored.get(), first)) != first) return 0;

  if (IsZipMarked(stored.get(), first)) {
    // A marker without room for the size field cannot be a compressed entry, and a declared size no
    // stream of this length can reach is a damaged one. Inflation stops at the declared size, so
    // an entry that declares no more than maxSize never yields more.
    if (entry.size < kZipHeaderSize) return 0;
    const uint32_t declared = LoadU32(stored.get() + sizeof(kZipMagic));
    if (declared > MaxInflatedPackEntrySize(entry.size) || declared > maxSize) return 0;
    const uint32_t streamSize = entry.size - kZipHeaderSize;
    InflateInput more;
    std::unique_ptr<uint8_t[]> piece;
    uint32_t unread = streamSize;
    if (head) {
      // The stream is read in pieces as the output needs them, from just after the size field.
      piece.reset(new uint8_t[std::min(streamSize, kHeadInputPiece) + 1]);
      more = [&](z_stream& zs) {
        const uint32_t n = std::min(unread, kHeadInputPiece);
        if (n == 0 || static_cast<uint32_t>(Read(piece.get(), n)) != n) return false;
        unread -= n;
        zs.next_in = piece.get();
        zs.avail_in = n;
        return true;
      };
    } else {
      more = [&](z_stream& zs) {
        if (unread == 0) return false;
        zs.next_in = stored.get() + kZipHeaderSize;
        zs.avail_in = unread;
        unread = 0;
        return true;
      };
    }
    const uint32_t limit = head ? std::min(declared, headBytes) : declared;
    std::unique_ptr<uint8_t[]> inflated;
    uint32_t inflatedSize = 0;
    if (!Inflate(more, limit, head && limit < declared, &inflated, &inflatedSize)) return 0;
    data_ = std::move(inflated);
    dataSize_ = inflatedSize;
  } else if (head) {
    // A raw entry's head: what was read, and the rest up to the limit.
    if (entry.size > maxSize) return 0;
    const uint32_t size = std::min(entry.size, headBytes);
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[std::max<uint32_t>(size, 1)]);
    const uint32_t kept = std::min(first, size);
    std::memcpy(bytes.get(), stored.get(), kept);
    if (size > kept && static_cast<uint32_t>(Read(bytes.get() + kept, size - kept)) != size - kept) return 0;
    data_ = std::move(bytes);
    dataSize_ = size;
  } else {
    data_ = std::move(stored);
    dataSize_ = entry.size;
  }
  name_ = std::string(ReadDirectory().NameOf(index));
  return 1;
}

bool CPackFile::MayHoldCompressedWithin(const Entry& entry, uint32_t maxSize) {
  // Only a compressed entry may be stored larger than what it unpacks to, and then no more than the
  // longest stream zlib makes of that much.
  if (entry.size < kZipHeaderSize || entry.size - kZipHeaderSize > compressBound(maxSize)) return false;
  const std::optional<uint32_t> declared = ReadCompressedSize(entry);
  return declared && *declared <= maxSize;
}

std::optional<uint32_t> CPackFile::ReadCompressedSize(const Entry& entry) {
  uint8_t head[kZipHeaderSize];
  if (entry.size < kZipHeaderSize || !SeekTo(entry.offset) ||
      Read(head, kZipHeaderSize) != static_cast<int>(kZipHeaderSize) || !IsZipMarked(head, kZipHeaderSize))
    return std::nullopt;
  return LoadU32(head + sizeof(kZipMagic));
}

std::optional<uint32_t> CPackFile::GetUnpackedSize(size_t index) {
  const CPackDirectory& directory = ReadDirectory();
  if (index >= directory.Size()) return std::nullopt;
  const Entry entry = directory.At(index);
  if (static_cast<uint64_t>(entry.offset) + entry.size > file_.Size()) return std::nullopt;
  if (const std::optional<uint32_t> declared = ReadCompressedSize(entry)) {
    if (*declared > MaxInflatedPackEntrySize(entry.size)) return std::nullopt;
    return declared;
  }
  // A marker without its size field is a damaged entry, anything else a raw one.
  if (entry.size >= sizeof(kZipMagic) && entry.size < kZipHeaderSize) {
    uint8_t head[sizeof(kZipMagic)];
    if (!SeekTo(entry.offset) || Read(head, sizeof head) != static_cast<int>(sizeof head)) return std::nullopt;
    if (IsZipMarked(head, sizeof head)) return std::nullopt;
  }
  return entry.size;
}

std::unique_ptr<uint8_t[]> CPackFile::TakeData() {
  dataSize_ = 0;
  return std::move(data_);
}

std::string CPackFile::GetEntryName(int index) {
  const CPackDirectory& directory = ReadDirectory();
  if (index < 0 || static_cast<size_t>(index) >= directory.Size()) return std::string();
  return std::string(directory.NameOf(static_cast<size_t>(index)));
}

std::vector<std::string> CPackFile::GetEntryNames() {
  const CPackDirectory& directory = ReadDirectory();
  std::vector<std::string> names;
  names.reserve(directory.Size());
  for (size_t i = 0; i < directory.Size(); ++i) names.emplace_back(directory.NameOf(i));
  return names;
}
