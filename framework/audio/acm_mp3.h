#pragma once
// MP3 decoding for the MP3 sounds. The header checks of the frame reader decide which files are taken
// (raw MPEG-1 streams with a valid first frame header, or RIFF/WAVE files with format tag 0x55); the
// decoding itself is mpg123's, which handles tags, Xing/LAME headers and gapless ends.
#include <cstddef>
#include <cstdint>

#include "platform/audio/mp3_decoder.h"
#include "platform/audio/wave_format.h"

// The MPEG layer-3 format as the first frame header (or the WAVE header) describes it.
struct Mp3SourceFormat {
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t avgBytesPerSec = 0;
  uint64_t blockSize = 0;
  int layer = 0;
};

class CAcmBase {
 public:
  virtual ~CAcmBase() = default;
  virtual int Open(const uint8_t* data, size_t size) = 0;
  bool IsOpen() const { return decoder_.IsOpen(); }
  const Mp3SourceFormat& GetSourceFormat() const { return source_; }
  // The decoder's output: 16-bit PCM at the stream's rate and channel count.
  platform::WaveFormat GetPcmFormat() const;
  // The exact PCM size of the whole stream in bytes.
  uint64_t GetWholeSize() const { return decoder_.PcmBytes(); }
  // Tells the next Open the whole size an earlier converter found for the same data, so that it does
  // not scan the stream again.
  void KnowWholeSize(uint64_t bytes) { knownWholeSize_ = bytes; }
  // Delivers n bytes: wraps to the start when `wrap`; otherwise delivers what remains, fills the rest
  // with silence and reports `ended`. Returns the bytes of real audio.
  size_t Decode(uint8_t* out, size_t n, bool wrap, bool& ended);
  bool Rewind() { return decoder_.Rewind(); }

 protected:
  int OpenDecoder(const uint8_t* data, size_t size);
  Mp3SourceFormat source_;
  platform::Mp3Decoder decoder_;
  uint64_t knownWholeSize_ = 0;
};

// A raw MP3 file: ID3v2 skipped, the first frame header checked, a trailing ID3v1 tag dropped.
class CAcmMp3 : public CAcmBase {
 public:
  int Open(const uint8_t* data, size_t size) override;
};

// MP3 data inside a RIFF/WAVE file with format tag 0x55.
class CAcmMp3Wave : public CAcmBase {
 public:
  int Open(const uint8_t* data, size_t size) override;
};

// The header checks of a raw MP3 file alone: fills the format and the range handed to the decoder.
bool ReadMp3FileHeader(const uint8_t* data, size_t size, Mp3SourceFormat& format, size_t& start,
                       size_t& length);
