#include "framework/audio/riff_wave.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Finds the chunk with the id at or after `from` (an offset of a chunk header) within [from, end).
bool FindChunk(const uint8_t* data, uint64_t from, uint64_t end, const char* id, uint64_t& body,
               uint64_t& bodySize) {
  uint64_t at = from;
  while (at + 8 <= end) {
    uint64_t size = U32(data + at + 4);
    if (std::memcmp(data + at, id, 4) == 0) {
      body = at + 8;
      bodySize = std::min<uint64_t>(size, end - body);
      return true;
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace

bool ParseRiffWave(const uint8_t* data, size_t size, RiffWave& out) {
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return false;
  uint64_t end = std::min<uint64_t>(size, 8 + static_cast<uint64_t>(U32(data + 4)));
  uint64_t fmt, fmtSize;
  if (!FindChunk(data, 12, end, "fmt ", fmt, fmtSize)) return false;
  uint8_t raw[18] = {};
  std::memcpy(raw, data + fmt, std::min<uint64_t>(fmtSize, 18));
  platform::WaveFormat& f = out.format;
  f.formatTag = U16(raw);
  f.channels = U16(raw + 2);
  f.samplesPerSec = U32(raw + 4);
  f.avgBytesPerSec = U32(raw + 8);
  f.blockAlign = U16(raw + 12);
  f.bitsPerSample = U16(raw + 14);
  f.cbSize = U16(raw + 16);
  out.fmtSize = static_cast<uint32_t>(fmtSize);
  // "data" is searched from after the format chunk, as a "data" chunk before it is not taken.
  uint64_t afterFmt = fmt + U32(data + fmt - 4);
  afterFmt += U32(data + fmt - 4) & 1;
  uint64_t body, bodySize;
  if (!FindChunk(data, afterFmt, end, "data", body, bodySize)) return false;
  out.dataOffset = body;
  out.dataSize = bodySize;
  return true;
}

uint16_t RiffFormatTag(const uint8_t* data, size_t size) {
  if (size >= 12) {
    uint64_t fmt, fmtSize;
    if (FindChunk(data, 12, size, "fmt ", fmt, fmtSize) && fmtSize >= 2 && fmt + 2 <= size)
      return U16(data + fmt);
  }
  return size >= 22 ? U16(data + 20) : 0;
}
