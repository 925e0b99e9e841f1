#pragma once
// Streamed sounds: a two-second buffer that the sound's own thread refills one half at a time, on the
// notifications at the buffer's start, its middle and its stop. Looping plays wrap the source; a play
// once runs the data to its end, then the buffer stops there and the thread ends.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/audio/acm_mp3.h"
#include "framework/audio/sound_data.h"
#include "platform/audio/event_set.h"
#include "platform/audio/ogg_decoder.h"

class SoundStreamFile;

class SoundDataStreamBase : public SoundDataBase {
 public:
  using SoundDataBase::SoundDataBase;
  ~SoundDataStreamBase() override;
  bool IsPlaying() override;
  void Stop() override;
  // The loop value and points are shared with the refill thread.
  void Queue(int32_t loop, double start, double end) override;
  // Halves filled since load (the refill thread's progress) and the half size in bytes.
  uint64_t GetFillCount() const { return fills_.load(); }
  uint32_t GetHalfSize() const { return half_; }

 protected:
  // The two-half buffer with its notifications.
  bool CreateStreamBuffer(const platform::WaveFormat& format);
  // Joins a finished thread, rewinds the source, and starts playing with a fresh thread.
  void StartStream(int32_t loop, double start, double end);
  bool HasThread() const { return thread_.joinable(); }
  // Must run first in every derived destructor: the thread calls into the derived source.
  void Shutdown();

  // The source's next n bytes (real audio count returned); `ended` when a play once has run out.
  virtual size_t Produce(uint8_t* out, size_t n, bool wrap, bool& ended) = 0;
  // Back to the play's start point (called while no thread runs). False when the source cannot go
  // back: the play then ends at once, as at the end of the stream.
  virtual bool RewindSource() = 0;

  std::mutex lock_;  // guards playing_, loop_, start_, end_
  bool playing_ = false;

 private:
  void StreamThread();
  // False when nothing was produced because the source ended before the fill.
  bool FillHalf(int half);

  uint32_t half_ = 0;
  std::thread thread_;
  platform::EventSet events_;
  std::vector<uint8_t> scratch_;
  bool ended_ = false;    // the end marker is set (thread only)
  bool rewound_ = false;  // the play's rewind succeeded (set before the thread starts)
  std::atomic<uint64_t> fills_{0};
};

class SoundDataWaveStream : public SoundDataStreamBase {
 public:
  using SoundDataStreamBase::SoundDataStreamBase;
  ~SoundDataWaveStream() override;
  int Load(const std::string& name) override;
  void Play(int32_t loop, double start, double end) override;

 protected:
  size_t Produce(uint8_t* out, size_t n, bool wrap, bool& ended) override;
  bool RewindSource() override;

 private:
  std::unique_ptr<SoundStreamFile> file_;
  platform::WaveFormat format_;
  uint64_t dataStart_ = 0, dataEnd_ = 0, loopStart_ = 0, loopEnd_ = 0, position_ = 0;
};

class SoundDataOggStream : public SoundDataStreamBase {
 public:
  using SoundDataStreamBase::SoundDataStreamBase;
  ~SoundDataOggStream() override;
  int Load(const std::string& name) override;
  bool LoadSharing(const SoundDataBase& loaded) override;
  void Play(int32_t loop, double start, double end) override;

 protected:
  size_t Produce(uint8_t* out, size_t n, bool wrap, bool& ended) override;
  bool RewindSource() override;

 private:
  // Decodes the file held (its own decoder over bytes the sounds of the file share).
  bool Open();
  std::shared_ptr<const std::vector<uint8_t>> file_;
  platform::OggDecoder decoder_;
};

class SoundDataMp3Stream : public SoundDataStreamBase {
 public:
  static constexpr uint64_t kDecodeAtOnceBelow = 131072;
  using SoundDataStreamBase::SoundDataStreamBase;
  ~SoundDataMp3Stream() override;
  int Load(const std::string& name) override;
  bool LoadSharing(const SoundDataBase& loaded) override;
  void Play(int32_t loop, double start, double end) override;
  void Stop() override;
  bool IsPlaying() override;
  bool IsDecodedAtOnce() const { return atOnce_; }

 protected:
  size_t Produce(uint8_t* out, size_t n, bool wrap, bool& ended) override;
  bool RewindSource() override;

 private:
  // Opens the converter over the file held, then streams it or decodes it at once.
  bool Open();
  std::shared_ptr<const std::vector<uint8_t>> file_;  // shared by the sounds of the file; dropped once decoded
  std::unique_ptr<CAcmBase> converter_;
  bool atOnce_ = false;
};
