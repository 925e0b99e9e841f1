/*
 * Walks RIFF chunks through a reader callback, so memory and disk files share one path.
 * ReadRiffWave checks the 12-byte header, finds "fmt " and then searches for "data" from the chunk
 * after it. FindRiffChunk clamps a chunk's size to the walk's end but steps on by the stated size,
 * so an overlong chunk ends the walk.
 */
#include "framework/audio/riff_wave.h"

#include <algorithm>
#include <cstring>

#include "platform/little_endian.h"

RiffReader MemoryRiffReader(const uint8_t* data, size_t size) {
  return [data, size](uint64_t offset, void* out, uint32_t n) {
    // Subtracting avoids offset + n, which could wrap for a huge offset.
    if (offset > size || n > size - offset) return false;
    if (n) std::memcpy(out, data + offset, n);
    return true;
  };
}

bool FindRiffChunk(const RiffReader& read, uint64_t from, uint64_t end, const char* id, RiffChunk& chunk) {
  for (uint64_t at = from; at + 8 <= end;) {
    uint8_t header[8];
    if (!read(at, header, 8)) return false;
    const uint64_t size = LoadU32(header + 4);
    // Odd bodies carry a pad byte: a header at 12 with size 17 puts the next at 12 + 8 + 17 + 1 =
    // 38.
    const uint64_t next = at + 8 + size + (size & 1);
    if (std::memcmp(header, id, 4) == 0) {
      chunk.body = at + 8;
      chunk.size = std::min<uint64_t>(size, end - chunk.body);
      chunk.next = next;
      return true;
    }
    at = next;
  }
  return false;
}

bool ReadRiffWave(const RiffReader& read, uint64_t size, RiffWave& out) {
  uint8_t header[12];
  if (size < 12 || !read(0, header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0)
    return false;
  // The RIFF size leaves out its own 8-byte header, hence the 8 added back.
  const uint64_t end = std::min<uint64_t>(size, 8 + static_cast<uint64_t>(LoadU32(header + 4)));
  RiffChunk fmt;
  if (!FindRiffChunk(read, 12, end, "fmt ", fmt)) return false;
  // Zeroed first, so a 16-byte format chunk gives cbSize 0.
  uint8_t raw[18] = {};
  if (!read(fmt.body, raw, static_cast<uint32_t>(std::min<uint64_t>(fmt.size, 18)))) return false;
  platform::WaveFormat& f = out.format;
  f.formatTag = LoadU16(raw);
  f.channels = LoadU16(raw + 2);
  f.samplesPerSec = LoadU32(raw + 4);
  f.avgBytesPerSec = LoadU32(raw + 8);
  f.blockAlign = LoadU16(raw + 12);
  f.bitsPerSample = LoadU16(raw + 14);
  f.cbSize = LoadU16(raw + 16);
  out.fmtSize = static_cast<uint32_t>(fmt.size);
  // "data" is searched from after the format chunk, as a "data" chunk before it is not taken.
  RiffChunk data;
  if (!FindRiffChunk(read, fmt.next, end, "data", data)) return false;
  out.dataOffset = data.body;
  out.dataSize = data.size;
  return true;
}

bool ParseRiffWave(const uint8_t* data, size_t size, RiffWave& out) {
  return data && ReadRiffWave(MemoryRiffReader(data, size), size, out);
}

uint16_t RiffFormatTag(const uint8_t* data, size_t size) {
  if (size >= 12) {
    RiffChunk fmt;
    if (FindRiffChunk(MemoryRiffReader(data, size), 12, size, "fmt ", fmt) && fmt.size >= 2 &&
        fmt.body + 2 <= size)
      return LoadU16(data + fmt.body);
  }
  return size >= 22 ? LoadU16(data + 20) : 0;
}
