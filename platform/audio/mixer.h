#pragma once
// Our mixer of emulated sound buffers. Each buffer keeps its samples in its own format (so play cursor
// and notification offsets are in its own bytes) and is converted to 44.1 kHz stereo while mixing; a
// buffer at another rate goes through a band-limited converter of its own.
// Render is a plain call: the SDL device calls it from its thread, tests call it directly. The buffer
// lock is held only while the buffers are mixed; the other sources render after it is released, under
// their own locks, so the main thread's buffer calls never wait on them.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/event_set.h"
#include "platform/audio/sinc_resampler.h"
#include "platform/audio/wave_format.h"

namespace platform {

class Mixer;

// A notification offset that fires when the buffer stops (by Stop or by reaching its end).
constexpr uint32_t kNotifyStop = 0xFFFFFFFFu;

// Samples several buffers can play at once (one sound loaded under several names): read only, freed
// with the last buffer over them.
using SampleBlock = std::vector<uint8_t>;

struct BufferNotification {
  uint32_t offset;  // byte offset in the buffer, or kNotifyStop
  EventSet* events;
  int index;
};

class SoundBuffer {
 public:
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  const WaveFormat& Format() const { return format_; }
  uint32_t Size() const { return static_cast<uint32_t>(data_->size()); }
  // The block of a buffer made over one; null for a buffer with samples of its own.
  std::shared_ptr<const SampleBlock> SharedSamples() const { return own_ ? nullptr : data_; }

  // Copies bytes into the buffer (the whole range must lie inside it); data null writes silence.
  // Refused on a buffer made over a shared block.
  bool Write(uint32_t offset, const void* data, uint32_t n);
  // Starts from the current position. A notification at the position itself fires at once. While
  // Mixer::kMaxPlaying buffers play, it does not start: its stop notifications fire instead.
  void Play(bool looping);
  // Stops and keeps the position; stop notifications fire.
  void Stop();
  bool IsPlaying() const;
  void SetCurrentPosition(uint32_t offset);
  uint32_t GetCurrentPosition() const;
  // Hundredths of a decibel, -10000..0; anything else is refused and the volume stays.
  bool SetVolume(int32_t mB);
  int32_t GetVolume() const;
  void SetNotifications(const std::vector<BufferNotification>& notifications);
  // Makes the buffer end at this offset: when the cursor reaches it, the buffer stops (stop
  // notifications fire) as if its data ended there. Used for streams played once.
  void SetEndMarker(uint32_t offset);
  void ClearEndMarker();

 private:
  friend class Mixer;
  SoundBuffer(Mixer& mixer, const WaveFormat& format, std::shared_ptr<const SampleBlock> data, SampleBlock* own);
  void MixLocked(float* out, int frames);
  float Sample(uint32_t frame, int channel) const;
  void ReadFrame(uint32_t frame, float out[2]) const;
  // The frame `distance` frames past `frame` along the way the cursor will play: wrapping when the
  // buffer loops, held at the last frame before the buffer's end or its end marker.
  uint32_t PathFrame(uint32_t frame, uint32_t distance) const;
  void FireStopLocked();
  // Keeps the mixer's count of buffers playing.
  void SetPlayingLocked(bool playing);
  void FireCrossingsLocked(uint32_t from, uint32_t advanced);

  Mixer& mixer_;
  WaveFormat format_;
  std::shared_ptr<const SampleBlock> data_;
  SampleBlock* own_;     // data_ when the buffer alone writes it, else null
  const uint8_t* bytes_;  // data_'s first byte, read while mixing
  uint32_t frames_ = 0;
  double position_ = 0;  // in source frames
  bool playing_ = false;
  bool looping_ = false;
  int32_t volume_ = 0;
  float gain_ = 1.0f;
  bool hasEndMarker_ = false;
  uint32_t endMarkerFrame_ = 0;
  std::vector<BufferNotification> notifications_;
  std::unique_ptr<SincResampler> resampler_;  // null at the mixer's own rate
  bool resamplerStarted_ = false;             // its window follows the cursor since the last start or move
};

// Something rendered into the mix besides the buffers (the MIDI synthesizer).
class MixSource {
 public:
  virtual ~MixSource() = default;
  // Adds frames of stereo float samples (-1..1) into out (interleaved left, right). Called outside the
  // buffer lock: a source guards its own state.
  virtual void MixInto(float* out, int frames) = 0;
};

class Mixer {
 public:
  static constexpr uint32_t kRate = 44100;
  // The largest buffer the sound device creates, in bytes.
  static constexpr uint32_t kMaxBufferSize = 0x0FFFFFFF;
  // Buffers mixed at once: far more than a screen of effects sounds together (a new play of a sound
  // restarts its own buffer), and few enough that the mix of them all takes a small part of the
  // audio thread's time, so the mixer's lock is never held long against the game thread.
  static constexpr uint32_t kMaxPlaying = 128;
  Mixer() = default;
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // PCM (8-bit unsigned, 16-bit signed) or 32-bit float, 1 or 2 channels, 100..200000 Hz; any other
  // format, or a size that is not a whole number of frames or above kMaxBufferSize, is refused (null).
  std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format, uint32_t size);
  // A buffer that plays the block (the same checks on its size); it shares the block with every other
  // buffer over it, each with its own cursor, volume and notifications.
  std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format, std::shared_ptr<const SampleBlock> samples);
  void AddSource(MixSource* source);
  // Waits for a render in progress, so the source is not called once this returns.
  void RemoveSource(MixSource* source);
  // Mixes frames of interleaved 16-bit stereo at 44.1 kHz, advancing every playing buffer.
  void Render(int16_t* out, int frames);
  int PlayingCount() const;

 private:
  friend class SoundBuffer;
  // Lists a new buffer for mixing.
  std::unique_ptr<SoundBuffer> Keep(std::unique_ptr<SoundBuffer> buffer);
  mutable std::mutex mutex_;  // the buffers and their state
  std::vector<SoundBuffer*> buffers_;
  uint32_t playing_ = 0;  // of them
  std::mutex renderMutex_;  // one render at a time; guards the sources and the scratch mix
  std::vector<MixSource*> sources_;
  std::vector<float> scratch_;
};

}  // namespace platform
