#pragma once
// Ogg Vorbis decoding of a file held in memory (vorbisfile over memory callbacks), to 16-bit PCM.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// The memory the callbacks read: clamped reads, seeks clamped to the data, bad origins refused. While
// `stopEarly` is set and answers true, reads end as at the end of the data: a decoder's set-up that
// has taken too long fails as it would on a file cut short.
struct MemoryCursor {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t cursor = 0;
  bool (*stopEarly)() = nullptr;
  size_t Read(void* out, size_t size, size_t count);
  int Seek(int64_t offset, int origin);  // 0 begin, 1 current, 2 end; -1 for a bad origin
  long Tell() const { return static_cast<long>(cursor); }
};

class OggDecoder {
 public:
  OggDecoder();
  ~OggDecoder();
  OggDecoder(const OggDecoder&) = delete;
  OggDecoder& operator=(const OggDecoder&) = delete;

  // The data must outlive the decoder. The set-up stops short, failing, once the game's work is
  // overdue (see work_watchdog.h).
  bool Open(const uint8_t* data, size_t size);
  bool IsOpen() const { return open_; }
  int Channels() const { return channels_; }
  long Rate() const { return rate_; }
  double TimeTotal();
  double TimeTell();
  bool TimeSeek(double seconds);
  bool PcmSeek(int64_t sample);
  // Fills exactly n bytes of interleaved little-endian s16 PCM (n a multiple of the frame size).
  // At the end of the stream it rewinds when `wrap` (a failed rewind ends the stream), otherwise it
  // fills the rest with silence and reports the bytes of real audio. Recoverable holes are skipped; a hard error fills silence.
  size_t Fill(uint8_t* out, size_t n, bool wrap, bool& ended);

 private:
  struct State;
  std::unique_ptr<State> state_;
  MemoryCursor memory_;
  bool open_ = false;
  int channels_ = 0;
  long rate_ = 0;
};

}  // namespace platform
