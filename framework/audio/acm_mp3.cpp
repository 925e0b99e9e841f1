/*
 * Takes MP3 data, raw or inside a WAVE file, and delivers it as 16-bit PCM. Each Open describes
 * the source from its headers in source_, then passes a range of the bytes to OpenDecoder. Decode
 * and GetPcmFormat work on the decoder that call set up, so a successful Open has to come before
 * them.
 */
#include "framework/audio/acm_mp3.h"

#include <cstring>

#include "framework/audio/riff_wave.h"
#include "platform/little_endian.h"

namespace {

// Bit rates in kbit/s by version row (MPEG-1 layers I, II, III; MPEG-2 layer I, layers II/III).
constexpr uint16_t kBitRates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
constexpr uint32_t kRatesMpeg1[3] = {44100, 48000, 32000};

}  // namespace

platform::WaveFormat CAcmBase::GetPcmFormat() const {
  return platform::Pcm16Format(static_cast<uint32_t>(decoder_.Rate()),
                               static_cast<uint16_t>(decoder_.Channels()));
}

int CAcmBase::OpenDecoder(const uint8_t* data, size_t size) {
  return decoder_.Open(data, size, knownWholeSize_) ? 1 : 0;
}

size_t CAcmBase::Decode(uint8_t* out, size_t n, bool wrap, bool& ended) {
  ended = false;
  size_t filled = 0;
  bool rewound = false;
  while (filled < n) {
    size_t got = decoder_.Read(out + filled, n - filled);
    filled += got;
    if (filled >= n) break;
    // A short read is not the end of the stream; only a read that delivers nothing is.
    if (got > 0) {
      rewound = false;
      continue;
    }
    if (!wrap || rewound || !decoder_.Rewind()) {
      ended = true;
      break;
    }
    rewound = true;  // a stream that decodes nothing after a rewind must not spin
  }
  if (filled < n) std::memset(out + filled, 0, n - filled);
  return filled;
}

bool ReadMp3FileHeader(const uint8_t* data, size_t size, Mp3SourceFormat& format, size_t& start,
                       size_t& length) {
  // More than 128 bytes keeps the tag and frame header reads below, and the look at the last 128
  // bytes, inside the data.
  if (!data || size <= 128) return false;
  start = 0;
  if (std::memcmp(data, "ID3", 3) == 0) {
    // The tag size is four bytes of 7 bits each: 00 00 02 01 is 2 * 128 + 1 = 257. It leaves out
    // the 10-byte header, and the 10-byte footer a version 4 tag may have, so 267 or 277 bytes are
    // skipped.
    uint64_t tag = (static_cast<uint64_t>(data[6] & 0x7F) << 21) | ((data[7] & 0x7F) << 14) |
                   ((data[8] & 0x7F) << 7) | (data[9] & 0x7F);
    tag += (data[3] > 3 && (data[5] & 0x10)) ? 20 : 10;
    if (tag + 128 >= size) return false;
    start = static_cast<size_t>(tag);
  }
  const uint8_t* h = data + start;
  if (h[0] != 0xFF || h[1] < 0xF8) return false;  // MPEG-1 only
  int layerBits = (h[1] >> 1) & 3;
  if (layerBits == 0) return false;
  // The layer bits count backwards: 3 is layer I, 1 is layer III. The header FF FB 90 gives layer
  // 3, 128 kbit/s and 44100 Hz, hence 16000 bytes per second and a blockSize of 18432000 / 44100 =
  // 417.
  format.layer = 4 - layerBits;
  uint16_t kbps = kBitRates[format.layer - 1][h[2] >> 4];
  int rateIndex = (h[2] >> 2) & 3;
  // Free-format and bad bit-rate indexes give no rate, as the codec refused them.
  if (rateIndex == 3 || kbps == 0) return false;
  format.sampleRate = kRatesMpeg1[rateIndex];
  format.channels = (h[3] >> 6) == 3 ? 1 : 2;
  format.avgBytesPerSec = kbps * 1000u / 8u;
  format.blockSize = 144000ull * kbps / format.sampleRate;
  length = size - start;
  if (std::memcmp(data + size - 128, "TAG", 3) == 0) length -= 128;
  return true;
}

int CAcmMp3::Open(const uint8_t* data, size_t size) {
  size_t start = 0, length = 0;
  if (!ReadMp3FileHeader(data, size, source_, start, length)) return 0;
  // mpg123 takes the stream from its first frame header on.
  return OpenDecoder(data + start, length);
}

int CAcmMp3Wave::Open(const uint8_t* data, size_t size) {
  // The fixed header fields must be there before they are read.
  if (!data || size < 40) return 0;
  uint32_t rate = LoadU32(data + 24);
  // The rate divides below, so zero is refused here.
  if (rate == 0) return 0;
  source_.channels = LoadU16(data + 22);
  source_.sampleRate = rate;
  source_.avgBytesPerSec = LoadU32(data + 28);
  // Widened first, as 40000 * 144000 no longer fits 32 bits. 16000 bytes per second at 44100 Hz
  // gives 417, as for a raw file.
  source_.blockSize = static_cast<uint64_t>(source_.avgBytesPerSec) * 144000 / 1000 * 8 / rate;
  source_.layer = 3;
  RiffWave wave;
  if (ParseRiffWave(data, size, wave) && wave.dataSize > 0)
    return OpenDecoder(data + wave.dataOffset, static_cast<size_t>(wave.dataSize));
  // Without a usable data chunk the decoder gets the whole file, headers included.
  return OpenDecoder(data, size);
}
