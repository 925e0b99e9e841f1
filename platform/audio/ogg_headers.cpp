#include "platform/audio/ogg_headers.h"

#include <cstring>
#include <vector>

#include "platform/little_endian.h"

namespace platform {

namespace {

// The page checksum: CRC-32 of polynomial 0x04C11DB7, most significant bit first, from 0, over the
// page with its checksum field read as zero.
struct CrcTable {
  uint32_t entry[256];
  constexpr CrcTable() : entry() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t crc = i << 24;
      for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
      entry[i] = crc;
    }
  }
};
constexpr CrcTable kCrc;

uint32_t PageCrc(const uint8_t* page, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
    crc = (crc << 8) ^ kCrc.entry[(crc >> 24) ^ byte];
  }
  return crc;
}

// Bits of a packet, least significant first, as Vorbis packs them.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), bits_(uint64_t{size} * 8) {}
  bool Read(int count, uint32_t& out) {
    if (uint64_t(count) > bits_ - at_) return false;
    out = 0;
    for (int i = 0; i < count; ++i, ++at_) out |= uint32_t((data_[at_ >> 3] >> (at_ & 7)) & 1u) << i;
    return true;
  }
  bool Skip(uint64_t count) {
    if (count > bits_ - at_) return false;
    at_ += count;
    return true;
  }

 private:
  const uint8_t* data_;
  uint64_t bits_;
  uint64_t at_ = 0;
};

int ILog(uint32_t value) {
  int bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

// Whether base^exponent stays at or under limit.
bool PowerAtMost(uint64_t base, uint32_t exponent, uint64_t limit) {
  uint64_t value = 1;
  for (uint32_t i = 0; i < exponent; ++i) {
    if (base != 0 && value > limit / base) return false;
    value *= base;
    if (value > limit) return false;
  }
  return true;
}

// The values a lookup of type 1 stores: the greatest r with r^dimensions at most entries.
uint64_t Lookup1Values(uint64_t entries, uint32_t dimensions) {
  if (dimensions == 0) return 0;
  uint64_t low = 0, high = entries + 1;  // low^d <= entries < high^d
  while (high - low > 1) {
    const uint64_t mid = low + (high - low) / 2;
    if (PowerAtMost(mid, dimensions, entries)) low = mid;
    else high = mid;
  }
  return low;
}

// Counts the codebooks of a set-up header; false when they cannot be read or pass a stream's
// limits. A packet that is no Vorbis set-up header holds no codebooks.
bool CountCodebooks(const std::vector<uint8_t>& packet, OggCodebooks& books) {
  books = OggCodebooks{};
  if (packet.size() < 7 || packet[0] != 5 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0) return true;
  const OggCodebooks& limit = kMaxOggStreamCodebooks;
  BitReader bits(packet.data() + 7, packet.size() - 7);
  uint32_t count = 0;
  if (!bits.Read(8, count)) return false;
  for (uint32_t book = 0; book <= count; ++book) {
    uint32_t sync = 0, dimensions = 0, entries = 0, ordered = 0;
    if (!bits.Read(24, sync) || sync != 0x564342 || !bits.Read(16, dimensions) || !bits.Read(24, entries) ||
        !bits.Read(1, ordered))
      return false;
    books.entries += entries;
    if (books.entries > limit.entries) return false;
    uint64_t used = entries;
    if (ordered == 0) {
      uint32_t sparse = 0;
      if (!bits.Read(1, sparse)) return false;
      if (sparse == 0) {
        if (!bits.Skip(uint64_t{entries} * 5)) return false;
      } else {
        used = 0;
        for (uint32_t e = 0; e < entries; ++e) {
          uint32_t has = 0;
          if (!bits.Read(1, has)) return false;
          if (has != 0 && !bits.Skip(5)) return false;
          used += has;
        }
      }
    } else {
      uint32_t length = 0;
      if (!bits.Read(5, length)) return false;
      // Each run is of the next length; lengths past 32 bits are no code.
      for (uint32_t current = 0; current < entries; ++length) {
        uint32_t run = 0;
        if (length >= 32 || !bits.Read(ILog(entries - current), run)) return false;
        if (run > entries - current) return false;
        current += run;
      }
    }
    books.usedEntries += used;
    if (books.usedEntries > limit.usedEntries) return false;
    uint32_t lookup = 0;
    if (!bits.Read(4, lookup) || lookup > 2) return false;
    if (lookup != 0) {
      uint32_t valueBits = 0;
      if (!bits.Skip(64) || !bits.Read(4, valueBits) || !bits.Skip(1)) return false;
      const uint64_t stored = lookup == 1 ? Lookup1Values(entries, dimensions) : uint64_t{entries} * dimensions;
      books.storedValues += stored;
      books.builtValues += used * dimensions;
      if (books.storedValues > limit.storedValues || books.builtValues > limit.builtValues) return false;
      if (!bits.Skip(stored * (valueBits + 1))) return false;
    }
  }
  return true;
}

struct Stream {
  uint32_t serial = 0;
  int packets = 0;              // header packets ended
  std::vector<uint8_t> packet;  // the set-up header as its pages bring it
};

}  // namespace

bool MeasureOggHeaders(const uint8_t* data, size_t size, OggHeaderCost& cost, bool (*stopEarly)()) {
  cost = OggHeaderCost{};
  std::vector<Stream> streams;
  uint64_t pages = 0;
  size_t position = 0;
  while (size - position >= 27) {
    const void* found = memmem(data + position, size - position, "OggS", 4);
    if (found == nullptr) break;
    const size_t at = size_t(static_cast<const uint8_t*>(found) - data);
    const uint8_t* page = data + at;
    position = at + 1;  // past a false start, the search goes on from the next byte
    if (size - at < 27 || page[4] != 0) continue;
    const size_t segments = page[26];
    if (size - at < 27 + segments) continue;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += page[27 + i];
    const size_t length = 27 + segments + body;
    if (size - at < length || PageCrc(page, length) != LoadU32(page + 22)) continue;
    position = at + length;
    if ((++pages & 4095) == 0 && stopEarly != nullptr && stopEarly()) return false;

    const uint32_t serial = LoadU32(page + 14);
    Stream* stream = nullptr;
    if (page[5] & 2) {
      // A stream begins: chained after the others, or beside them.
      if (++cost.links > kMaxOggLinks) return false;
      for (Stream& s : streams)
        if (s.serial == serial) stream = &s;
      if (stream == nullptr) stream = &streams.emplace_back();
      *stream = Stream{serial, 0, {}};
    } else {
      for (Stream& s : streams)
        if (s.serial == serial) stream = &s;
    }
    if (stream == nullptr || stream->packets >= 3) continue;
    const uint8_t* bytes = page + 27 + segments;
    for (size_t i = 0; i < segments && stream->packets < 3; ++i) {
      const uint8_t lace = page[27 + i];
      cost.headerBytes += lace;
      if (cost.headerBytes > kMaxOggHeaderBytes) return false;
      // Only the set-up header (the third) is read; the others are counted.
      if (stream->packets == 2) stream->packet.insert(stream->packet.end(), bytes, bytes + lace);
      bytes += lace;
      if (lace == 255) continue;
      if (stream->packets == 2) {
        OggCodebooks books;
        if (!CountCodebooks(stream->packet, books)) return false;
        cost.codebooks.entries += books.entries;
        cost.codebooks.usedEntries += books.usedEntries;
        cost.codebooks.storedValues += books.storedValues;
        cost.codebooks.builtValues += books.builtValues;
      }
      stream->packet.clear();
      stream->packet.shrink_to_fit();
      ++stream->packets;
    }
  }
  cost.bytesWalked = size;
  return true;
}

}  // namespace platform
