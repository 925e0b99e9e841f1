/*
 * Decodes MPEG audio through an mpg123 handle that pulls its bytes from the decoder's memory
 * cursor by way of two callbacks. Open fixes the output format, settles the decoded length and
 * only then stores the handle, so a stored handle marks an open decoder. Read turns mpg123's
 * result codes into the three outcomes the filling loop understands. The handle keeps a pointer to
 * the cursor member, which must stay in place while the decoder is open.
 */
#include "platform/audio/mp3_decoder.h"

#include <mpg123.h>
#include <sys/types.h>

#include <memory>
#include <mutex>

#include "platform/work_watchdog.h"

namespace platform {

namespace {

mpg123_handle* Handle(void* h) { return static_cast<mpg123_handle*>(h); }

// The static's initializer runs mpg123_init once, even when threads arrive together, and a failure
// is remembered for later calls.
bool LibraryReady() {
  static const bool ready = [] { return mpg123_init() == MPG123_OK; }();
  return ready;
}

ssize_t ReadCallback(void* source, void* out, size_t n) {
  return static_cast<ssize_t>(static_cast<MemoryCursor*>(source)->Read(out, 1, n));
}

// Returns the position reached after clamping: seeking to 500 in 300 bytes of data reports 300.
off_t SeekCallback(void* source, off_t offset, int whence) {
  auto* memory = static_cast<MemoryCursor*>(source);
  if (memory->Seek(offset, whence) != 0) return -1;
  return static_cast<off_t>(memory->cursor);
}

}  // namespace

Mp3Decoder::~Mp3Decoder() {
  if (handle_) {
    mpg123_close(Handle(handle_));
    mpg123_delete(Handle(handle_));
  }
}

namespace {

// A handle closed and deleted on every way out of Open but the one that keeps it.
struct HandleCloser {
  void operator()(mpg123_handle* h) const {
    mpg123_close(h);
    mpg123_delete(h);
  }
};

}  // namespace

bool Mp3Decoder::Open(const uint8_t* data, size_t size, uint64_t pcmBytes) {
  if (handle_ || !LibraryReady()) return false;
  int error = 0;
  std::unique_ptr<mpg123_handle, HandleCloser> h(mpg123_new(nullptr, &error));
  if (!h) return false;
  mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0.0);
  memory_ = MemoryCursor{data, size, 0, WorkOverdue};
  long rate = 0;
  int channels = 0, encoding = 0;
  bool ok = mpg123_replace_reader_handle(h.get(), ReadCallback, SeekCallback, nullptr) == MPG123_OK &&
            mpg123_open_handle(h.get(), &memory_) == MPG123_OK &&
            mpg123_getformat(h.get(), &rate, &channels, &encoding) == MPG123_OK && rate > 0 &&
            (channels == 1 || channels == 2);
  if (ok) {
    // Clears mpg123's accepted formats, so the one set next is the only output it can choose.
    mpg123_format_none(h.get());
    ok = mpg123_format(h.get(), rate, channels, MPG123_ENC_SIGNED_16) == MPG123_OK;
  }
  // mpg123 counts samples per channel: 1000 stereo samples make 1000 * 2 * 2 = 4000 bytes. A zero
  // or negative length fails the open.
  if (ok && pcmBytes == 0) {
    ok = mpg123_scan(h.get()) == MPG123_OK;
    const off_t samples = ok ? mpg123_length(h.get()) : 0;
    ok = samples > 0;
    if (ok) pcmBytes = static_cast<uint64_t>(samples) * 2u * static_cast<unsigned>(channels);
  }
  // A scan the overdue flag cut short is no length.
  if (ok && memory_.stopEarly != nullptr && memory_.stopEarly()) ok = false;
  memory_.stopEarly = nullptr;
  if (!ok) return false;
  handle_ = h.release();
  pcmBytes_ = pcmBytes;
  rate_ = rate;
  channels_ = channels;
  Rewind();
  return true;
}

bool Mp3Decoder::Rewind() { return handle_ && mpg123_seek(Handle(handle_), 0, SEEK_SET) >= 0; }

size_t FillFromReads(uint8_t* out, size_t n,
                     const std::function<DecoderRead(uint8_t*, size_t, size_t&)>& read) {
  size_t filled = 0;
  bool formatChanged = false;
  while (filled < n) {
    size_t done = 0;
    DecoderRead result = read(out + filled, n - filled, done);
    // Keeps filled within n, as n - filled is unsigned: with 40 bytes of room, a reported 70
    // counts as 40.
    done = done < n - filled ? done : n - filled;
    filled += done;
    // Bytes delivered along with the end are already counted.
    if (result == DecoderRead::End) break;
    if (done > 0) {
      formatChanged = false;
      continue;
    }
    if (result == DecoderRead::Data || formatChanged) break;  // no progress
    formatChanged = true;
  }
  return filled;
}

size_t Mp3Decoder::Read(uint8_t* out, size_t n) {
  if (!handle_) return 0;
  return FillFromReads(out, n, [this](uint8_t* to, size_t room, size_t& done) {
    int result = mpg123_read(Handle(handle_), to, room, &done);
    if (result == MPG123_OK) return DecoderRead::Data;
    if (result == MPG123_NEW_FORMAT) return DecoderRead::NewFormat;
    return DecoderRead::End;  // MPG123_DONE or an error
  });
}

}  // namespace platform
