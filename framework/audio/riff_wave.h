#pragma once
// RIFF/WAVE parsing in memory: the chunks are walked by their sizes (odd sizes padded to even), the
// format is read from the "fmt " chunk and the samples are found in the "data" chunk after it.
#include <cstddef>
#include <cstdint>

#include "platform/audio/wave_format.h"

struct RiffWave {
  platform::WaveFormat format;
  uint32_t fmtSize = 0;     // the "fmt " chunk's own size
  uint64_t dataOffset = 0;  // of the first sample byte in the file
  uint64_t dataSize = 0;    // clamped to the bytes the file really holds
};

// False when the data is not RIFF "WAVE" or lacks a "fmt " chunk or a "data" chunk after it. The format
// takes min(fmt size, 18) bytes, the rest zero.
bool ParseRiffWave(const uint8_t* data, size_t size, RiffWave& out);

// The format tag of a RIFF/WAVE file: the "fmt " chunk's when one can be found by walking the chunks,
// else the u16 at offset 20 (where it sits when "fmt " comes first). size is the bytes at hand.
uint16_t RiffFormatTag(const uint8_t* data, size_t size);
