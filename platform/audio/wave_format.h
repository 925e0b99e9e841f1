#pragma once
// The wave format of a sound buffer, as a RIFF "fmt " chunk stores it.
#include <cstdint>

namespace platform {

enum : uint16_t { WAVE_FORMAT_PCM = 1, WAVE_FORMAT_IEEE_FLOAT = 3, WAVE_FORMAT_MPEGLAYER3 = 0x55 };

struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t cbSize = 0;
};

// 16-bit PCM at the given rate and channel count.
inline WaveFormat Pcm16Format(uint32_t rate, uint16_t channels) {
  WaveFormat f;
  f.formatTag = WAVE_FORMAT_PCM;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = 16;
  f.blockAlign = static_cast<uint16_t>(2 * channels);
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

}  // namespace platform
