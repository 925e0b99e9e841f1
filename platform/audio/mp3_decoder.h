#pragma once
// MPEG audio decoding of data held in memory (mpg123 over a memory reader), forced to 16-bit PCM at the
// stream's own rate and channel count.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/audio/ogg_decoder.h"

namespace platform {

// How one read of the decoder ended: with bytes, at a format change, or at the end of the stream (or
// an error).
enum class DecoderRead { Data, NewFormat, End };

// Fills up to n bytes from successive reads (each given the space left and reporting the bytes it
// wrote). Stops at the end of the stream, and at a read that makes no progress: one that delivers no
// bytes, or a second format change in a row without bytes between.
size_t FillFromReads(uint8_t* out, size_t n,
                     const std::function<DecoderRead(uint8_t*, size_t, size_t&)>& read);

class Mp3Decoder {
 public:
  Mp3Decoder() = default;
  ~Mp3Decoder();
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  // The data must outlive the decoder. False when no MPEG frame can be decoded from it. The whole
  // stream is scanned once for its exact length, unless `pcmBytes` (an earlier scan's PcmBytes of the
  // same data) tells it. The set-up stops short, failing, once the game's work is overdue (see
  // work_watchdog.h). Tags are skipped, not read: they are never shown.
  bool Open(const uint8_t* data, size_t size, uint64_t pcmBytes = 0);
  bool IsOpen() const { return handle_ != nullptr; }
  long Rate() const { return rate_; }
  int Channels() const { return channels_; }
  // The exact decoded size in bytes.
  uint64_t PcmBytes() const { return pcmBytes_; }
  bool Rewind();
  // Up to n bytes of PCM; 0 at the end of the stream or on an error.
  size_t Read(uint8_t* out, size_t n);

 private:
  void* handle_ = nullptr;  // mpg123_handle
  MemoryCursor memory_;
  long rate_ = 0;
  int channels_ = 0;
  uint64_t pcmBytes_ = 0;
};

}  // namespace platform
