#pragma once
// Streamed sounds: a two-second buffer that a refill thread (one of the manager's pool, for the length
// of a play) refills one half at a time, on the notifications at the buffer's start, its middle and
// its stop. Looping plays wrap the source; a play once runs the data to its end, then the buffer stops
// there and the refill ends. Each streamed sound has a place among its play's streams (see
// play_sound_limits.h) and counts its play buffer and its decoder in the play's ledger.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/audio/acm_mp3.h"
#include "framework/audio/sound_data.h"
#include "platform/audio/event_set.h"
#include "platform/audio/ogg_decoder.h"
#include "platform/audio/stream_refill_pool.h"

class SoundStreamFile;

class SoundDataStreamBase : public SoundDataBase {
 public:
  SoundDataStreamBase(platform::Mixer& mixer, SoundFileSystem& files, platform::StreamRefillPool& refills)
      : SoundDataBase(mixer, files), refills_(refills) {}
  ~SoundDataStreamBase() override;
  bool IsPlaying() override;
  void Stop() override;
  // The loop value and points are shared with the refill thread.
  void Queue(int32_t loop, double start, double end) override;
  // Halves filled since load (the refill thread's progress) and the half size in bytes.
  uint64_t GetFillCount() const { return fills_.load(); }
  uint32_t GetHalfSize() const { return half_; }

 protected:
  // The sound's place among its play's streams, unless it has one already; false past the limit.
  bool TakeStreamPlace(SoundLoad& load);
  // The two-half buffer with its notifications and the half the refill decodes into, counted in the
  // play's ledger, with the sound's place among the play's streams.
  bool CreateStreamBuffer(const platform::WaveFormat& format, SoundLoad& load);
  // Waits for an ended refill, rewinds the source, and starts playing with a refill of its own. When
  // the source cannot be had or every refill thread is busy, the play does not start.
  void StartStream(int32_t loop, double start, double end);
  bool HasRefill() const { return refill_.Started(); }
  // Must run first in every derived destructor: the refill calls into the derived source.
  void Shutdown();

  // The source's next n bytes (real audio count returned); `ended` when a play once has run out.
  virtual size_t Produce(uint8_t* out, size_t n, bool wrap, bool& ended) = 0;
  // Back to the play's start point (called while no refill runs). False when the source cannot go
  // back: the play then ends at once, as at the end of the stream.
  virtual bool RewindSource() = 0;
  // What the source holds only while it plays (its file open): had as the play starts, before the
  // rewind, and let go as the refill ends (on its thread). False when it cannot be had.
  virtual bool OpenSource() { return true; }
  virtual void CloseSource() {}

  std::mutex lock_;  // guards playing_, loop_, start_, end_
  bool playing_ = false;

 private:
  void StreamThread();
  // False when nothing was produced because the source ended before the fill.
  bool FillHalf(int half);

  platform::StreamRefillPool& refills_;
  PlaySoundLimits::Place streamPlace_;
  uint32_t half_ = 0;
  platform::EventSet events_;
  std::vector<uint8_t> scratch_;
  bool ended_ = false;    // the end marker is set (refill only)
  bool rewound_ = false;  // the play's rewind succeeded (set before the refill starts)
  std::atomic<uint64_t> fills_{0};
  platform::StreamRefillPool::Run refill_;  // last: waited for before anything it reads goes
};

// Read from the disk file, which is open only while the sound plays: the descriptors scripts can make
// the program hold are those of the streams that play.
class SoundDataWaveStream : public SoundDataStreamBase {
 public:
  using SoundDataStreamBase::SoundDataStreamBase;
  ~SoundDataWaveStream() override;
  void Play(int32_t loop, double start, double end) override;
  // Whether the file is open now.
  bool HoldsFile() const { return file_ != nullptr; }

 protected:
  int LoadFile(const std::string& name, SoundLoad& load) override;
  size_t Produce(uint8_t* out, size_t n, bool wrap, bool& ended) override;
  bool RewindSource() override;
  bool OpenSource() override;
  void CloseSource() override;

 private:
  std::string path_;
  std::unique_ptr<SoundStreamFile> file_;
  platform::WaveFormat format_;
  uint64_t dataStart_ = 0, dataEnd_ = 0, loopStart_ = 0, loopEnd_ = 0, position_ = 0;
};

// Decoded by a decoder of its own from the file's bytes, which the sounds of the file share.
class SoundDataOggStream : public SoundDataStreamBase {
 public:
  using SoundDataStreamBase::SoundDataStreamBase;
  ~SoundDataOggStream() override;
  void Play(int32_t loop, double start, double end) override;

 protected:
  int LoadFile(const std::string& name, SoundLoad& load) override;
  size_t Produce(uint8_t* out, size_t n, bool wrap, bool& ended) override;
  bool RewindSource() override;

 private:
  platform::OggDecoder decoder_;
};

// Short files are decoded at once into samples the sounds of the file share; longer ones are decoded
// by a decoder of each sound's own from the file's bytes, shared likewise.
class SoundDataMp3Stream : public SoundDataStreamBase {
 public:
  static constexpr uint64_t kDecodeAtOnceBelow = 131072;
  using SoundDataStreamBase::SoundDataStreamBase;
  ~SoundDataMp3Stream() override;
  void Play(int32_t loop, double start, double end) override;
  void Stop() override;
  bool IsPlaying() override;
  bool IsDecodedAtOnce() const { return atOnce_; }

 protected:
  int LoadFile(const std::string& name, SoundLoad& load) override;
  size_t Produce(uint8_t* out, size_t n, bool wrap, bool& ended) override;
  bool RewindSource() override;

 private:
  std::unique_ptr<CAcmBase> converter_;
  bool atOnce_ = false;
};
