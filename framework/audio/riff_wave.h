#pragma once
// RIFF/WAVE parsing: the chunks are walked by their sizes (odd sizes padded to even) inside the RIFF
// chunk, the format is read from the "fmt " chunk and the samples are found in the "data" chunk after
// it. The same walk serves files in memory and files read piece by piece.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/audio/wave_format.h"

struct RiffWave {
  platform::WaveFormat format;
  uint32_t fmtSize = 0;     // the "fmt " chunk's own size
  uint64_t dataOffset = 0;  // of the first sample byte in the file
  uint64_t dataSize = 0;    // clamped to the bytes the file really holds
};

// Reads n bytes at an offset of the file; false when they are not all there.
using RiffReader = std::function<bool(uint64_t offset, void* out, uint32_t n)>;

// A reader over bytes in memory.
RiffReader MemoryRiffReader(const uint8_t* data, size_t size);

struct RiffChunk {
  uint64_t body = 0;  // offset of the chunk's first byte after its header
  uint64_t size = 0;  // its size, clamped to the end of the walk
  uint64_t next = 0;  // offset of the chunk header after it, by its stated size
};

// Finds the first chunk with the id among the chunks from the header at `from` up to `end`.
bool FindRiffChunk(const RiffReader& read, uint64_t from, uint64_t end, const char* id, RiffChunk& chunk);

// False when the file of `size` bytes is not RIFF "WAVE" or lacks a "fmt " chunk or a "data" chunk
// after it. The format takes min(fmt size, 18) bytes, the rest zero.
bool ReadRiffWave(const RiffReader& read, uint64_t size, RiffWave& out);
bool ParseRiffWave(const uint8_t* data, size_t size, RiffWave& out);

// The format tag of a RIFF/WAVE file: the "fmt " chunk's when one can be found by walking the chunks,
// else the u16 at offset 20 (where it sits when "fmt " comes first). size is the bytes at hand.
uint16_t RiffFormatTag(const uint8_t* data, size_t size);
