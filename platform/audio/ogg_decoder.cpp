/*
 * Serves a file held in memory to vorbisfile through stdio-like callbacks and decodes it into
 * blocks of the size the caller asks for. Open sets up the cursor before vorbisfile reads through
 * it, and vorbisfile keeps a pointer to it afterwards. Until Open succeeds, times read as zero,
 * seeks fail and a fill gives silence.
 */
#include "platform/audio/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/work_watchdog.h"

namespace platform {

size_t MemoryCursor::Read(void* out, size_t elementSize, size_t count) {
  if (elementSize == 0 || cursor >= size) return 0;
  if (stopEarly != nullptr && stopEarly()) return 0;
  // With 2-byte elements and a count of 2^63, a 64-bit product wraps to 0; dividing back gives 0,
  // not 2, which reveals it.
  size_t n = elementSize * count;
  if (count != 0 && n / count != elementSize) n = size - cursor;  // overflowed: take what is left
  n = std::min(n, size - cursor);
  std::memcpy(out, data + cursor, n);
  cursor += n;
  // Reports whole elements, though the cursor passes the remainder too: 10 bytes left, read as
  // 4-byte elements, return 2.
  return n / elementSize;
}

int MemoryCursor::Seek(int64_t offset, int origin) {
  int64_t base;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = static_cast<int64_t>(cursor); break;
    case 2: base = static_cast<int64_t>(size); break;
    default: return -1;
  }
  int64_t target = base + offset;
  // A target outside the data still succeeds: from 80 in 100 bytes, moving on by 50 lands at 100.
  cursor = static_cast<size_t>(std::clamp<int64_t>(target, 0, static_cast<int64_t>(size)));
  return 0;
}

struct OggDecoder::State {
  OggVorbis_File file;
};

namespace {

size_t ReadCallback(void* out, size_t size, size_t count, void* source) {
  return static_cast<MemoryCursor*>(source)->Read(out, size, count);
}
int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  return static_cast<MemoryCursor*>(source)->Seek(offset, origin);
}
// The decoder does not own the data, so there is nothing to release.
int CloseCallback(void*) { return 0; }
long TellCallback(void* source) { return static_cast<MemoryCursor*>(source)->Tell(); }

}  // namespace

OggDecoder::OggDecoder() : state_(std::make_unique<State>()) {}

OggDecoder::~OggDecoder() {
  if (open_) ov_clear(&state_->file);
}

bool OggDecoder::Open(const uint8_t* data, size_t size) {
  if (open_) {
    ov_clear(&state_->file);
    open_ = false;
  }
  memory_ = MemoryCursor{data, size, 0, WorkOverdue};
  ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
  // A failed open has cleared what it made.
  const int opened = ov_open_callbacks(&memory_, &state_->file, nullptr, 0, callbacks);
  if (opened != 0) {
    memory_.stopEarly = nullptr;
    return false;
  }
  // A set-up cut short took the file for shorter than it is.
  const bool cut = memory_.stopEarly();
  // Cleared after the check above, which calls through it; later reads then ignore the set-up's
  // time limit.
  memory_.stopEarly = nullptr;
  vorbis_info* info = ov_info(&state_->file, -1);
  if (cut || !info || info->channels < 1 || info->rate <= 0) {
    // The open itself succeeded, and with open_ still false the destructor would not clear it.
    ov_clear(&state_->file);
    return false;
  }
  open_ = true;
  channels_ = info->channels;
  rate_ = info->rate;
  return true;
}

double OggDecoder::TimeTotal() { return open_ ? ov_time_total(&state_->file, -1) : 0.0; }
double OggDecoder::TimeTell() { return open_ ? ov_time_tell(&state_->file) : 0.0; }
bool OggDecoder::TimeSeek(double seconds) { return open_ && ov_time_seek(&state_->file, seconds) == 0; }
bool OggDecoder::PcmSeek(int64_t sample) { return open_ && ov_pcm_seek(&state_->file, sample) == 0; }

// When the last audio byte lands exactly on n, the loop stops before seeing the end, so ended
// turns true only on the next call.
size_t OggDecoder::Fill(uint8_t* out, size_t n, bool wrap, bool& ended) {
  ended = false;
  size_t filled = 0;
  int rewinds = 0;
  while (open_ && filled < n) {
    int section = 0;
    long got = ov_read(&state_->file, reinterpret_cast<char*>(out + filled),
                       static_cast<int>(std::min<size_t>(n - filled, 1 << 20)), 0, 2, 1, &section);
    if (got > 0) {
      filled += static_cast<size_t>(got);
      rewinds = 0;
    } else if (got == OV_HOLE) {
      continue;  // a gap in the data: decoding goes on after it
    } else if (got == 0 && wrap && rewinds == 0) {
      // Decoded bytes reset the count, so a second empty read right after a rewind takes the last
      // branch and ends the fill.
      ++rewinds;  // an empty stream must not spin
      if (ov_pcm_seek(&state_->file, 0) != 0) {
        ended = true;  // the start cannot be reached again: the stream ends here
        break;
      }
    } else {
      ended = true;  // end of a one-pass stream, or a hard error: the rest is silence
      break;
    }
  }
  // If n is 4096 and a one-pass stream ends after 1000 bytes, 3096 zeros follow and 1000 is
  // returned.
  if (filled < n) std::memset(out + filled, 0, n - filled);
  if (!open_) ended = true;
  return filled;
}

}  // namespace platform
