/*
 * Mixes playing sound buffers and added sources into interleaved 16-bit stereo. Render sums
 * everything as floats in a scratch block, buffers first and sources after, and converts once at
 * the end. Each buffer moves a fractional cursor at its own rate, firing notifications as the
 * cursor passes their offsets, and goes through a resampler when its rate differs from the
 * mixer's. The buffers share the mixer's mutex and its count of playing voices; a second mutex,
 * taken first, guards the sources and the scratch block.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

bool SupportedFormat(const WaveFormat& f) {
  if (f.channels < 1 || f.channels > 2) return false;
  if (f.samplesPerSec < 100 || f.samplesPerSec > 200000) return false;
  bool pcm = f.formatTag == WAVE_FORMAT_PCM && (f.bitsPerSample == 8 || f.bitsPerSample == 16);
  bool flt = f.formatTag == WAVE_FORMAT_IEEE_FLOAT && f.bitsPerSample == 32;
  if (!pcm && !flt) return false;
  // The frame size must match exactly, as offsets and frame counts are divided by it: two channels
  // of 16 bits need 4.
  return f.blockAlign == f.channels * f.bitsPerSample / 8;
}

bool AcceptedSize(const WaveFormat& format, uint64_t size) {
  return SupportedFormat(format) && size != 0 && size <= Mixer::kMaxBufferSize && size % format.blockAlign == 0;
}

}  // namespace

SoundBuffer::SoundBuffer(Mixer& mixer, const WaveFormat& format, std::shared_ptr<const SampleBlock> data,
                         SampleBlock* own)
    : mixer_(mixer), format_(format), data_(std::move(data)), own_(own), bytes_(data_->data()) {
  frames_ = static_cast<uint32_t>(data_->size() / format.blockAlign);
  if (format.samplesPerSec != Mixer::kRate)
    resampler_ = std::make_unique<SincResampler>(format.samplesPerSec, Mixer::kRate);
}

// The lock keeps a buffer from vanishing while Render mixes it, and clearing the playing state
// gives its voice back. The mixer must outlive its buffers.
SoundBuffer::~SoundBuffer() {
  std::lock_guard<std::mutex> lock(mixer_.mutex_);
  SetPlayingLocked(false);
  auto& list = mixer_.buffers_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool SoundBuffer::Write(uint32_t offset, const void* data, uint32_t n) {
  std::lock_guard<std::mutex> lock(mixer_.mutex_);
  // Subtracting from the size avoids the overflow offset + n could have: with 1000 bytes and
  // offset 900, n may be at most 100. Buffers over shared samples have no own_ and refuse writes.
  if (!own_ || offset > own_->size() || n > own_->size() - offset) return false;
  if (data)
    std::memcpy(own_->data() + offset, data, n);
  else
    std::memset(own_->data() + offset, format_.bitsPerSample == 8 ? 0x80 : 0, n);
  return true;
}

void SoundBuffer::SetPlayingLocked(bool playing) {
  if (playing == playing_) return;
  playing_ = playing;
  if (playing) ++mixer_.playing_;
  else --mixer_.playing_;
}

void SoundBuffer::Play(bool looping) {
  std::lock_guard<std::mutex> lock(mixer_.mutex_);
  // Taken even when the buffer already plays, so a second Play changes looping without restarting.
  looping_ = looping;
  if (playing_) return;
  if (mixer_.playing_ >= Mixer::kMaxPlaying) {
    // No voice is left: the buffer stops at once, as it would at its end.
    FireStopLocked();
    return;
  }
  SetPlayingLocked(true);
  // The position or the samples may have changed while stopped, so the resampler's window is
  // filled anew.
  resamplerStarted_ = false;
  uint32_t cursor = static_cast<uint32_t>(position_) * format_.blockAlign;
  // The frame playback starts on is signalled here, since FireCrossingsLocked counts only frames
  // moved to.
  for (const BufferNotification& n : notifications_)
    if (n.offset == cursor) n.events->Set(n.index);
}

void SoundBuffer::FireStopLocked() {
  for (const BufferNotification& n : notifications_)
    if (n.offset == kNotifyStop) n.events->Set(n.index);
}

void SoundBuffer::Stop() {
  std::lock_guard<std::mutex> lock(mixer_.mutex_);
  SetPlayingLocked(false);
  // A waiting refill thread must always wake, so the stop event fires even on a stopped buffer.
  FireStopLocked();
}

bool SoundBuffer::IsPlaying() const {
  std::lock_guard<std::mutex> lock(mixer_.mutex_);
  return playing_;
}

void SoundBuffer::SetCurrentPosition(uint32_t offset) {
  std::lock_guard<std::mutex> lock(mixer_.mutex_);
  uint32_t frame = offset / format_.blockAlign;
  position_ = frame < frames_ ? frame : 0;
  resamplerStarted_ = false;
}

uint32_t SoundBuffer::GetCurrentPosition() const {
  std::lock_guard<std::mutex> lock(mixer_.mutex_);
  return static_cast<uint32_t>(position_) * format_.blockAlign;
}

bool SoundBuffer::SetVolume(int32_t mB) {
  if (mB < -10000 || mB > 0) return false;
  std::lock_guard<std::mutex> lock(mixer_.mutex_);
  volume_ = mB;
  // Hundredths of a decibel to a linear factor: -2000 gives 10^-1 = 0.1. The lowest volume becomes
  // exactly 0, which lets MixLocked skip the buffer's output.
  gain_ = mB <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, mB / 2000.0));
  return true;
}

int32_t SoundBuffer::GetVolume() const {
  std::lock_guard<std::mutex> lock(mixer_.mutex_);
  return volume_;
}

void SoundBuffer::SetNotifications(const std::vector<BufferNotification>& notifications) {
  std::lock_guard<std::mutex> lock(mixer_.mutex_);
  notifications_ = notifications;
}

void SoundBuffer::SetEndMarker(uint32_t offset) {
  std::lock_guard<std::mutex> lock(mixer_.mutex_);
  hasEndMarker_ = true;
  // A marker at or past the end becomes frames_, which the modulo in MixLocked turns into frame 0,
  // the point where the cursor wraps.
  endMarkerFrame_ = std::min(offset / format_.blockAlign, frames_);
}

void SoundBuffer::ClearEndMarker() {
  std::lock_guard<std::mutex> lock(mixer_.mutex_);
  hasEndMarker_ = false;
}

float SoundBuffer::Sample(uint32_t frame, int channel) const {
  const uint8_t* p = bytes_ + static_cast<size_t>(frame) * format_.blockAlign;
  int c = format_.channels == 1 ? 0 : channel;
  switch (format_.bitsPerSample) {
    case 8:
      return (static_cast<int>(p[c]) - 128) / 128.0f;
    case 16: {
      int16_t v;
      // Copied out because a sample's address need not be aligned for its type.
      std::memcpy(&v, p + 2 * c, 2);
      return v / 32768.0f;
    }
    default: {
      float v;
      std::memcpy(&v, p + 4 * c, 4);
      return v;
    }
  }
}

void SoundBuffer::ReadFrame(uint32_t frame, float out[2]) const {
  out[0] = Sample(frame, 0);
  out[1] = Sample(frame, 1);
}

// Gives the frame the cursor will play `distance` frames on, so the resampler looks ahead along
// the real path. Past the last frame to be played, that frame repeats: of 100 frames, 5 on from 98
// is 99 without looping and 3 with it.
uint32_t SoundBuffer::PathFrame(uint32_t frame, uint32_t distance) const {
  uint32_t last = UINT32_MAX;  // the farthest distance the cursor plays from here
  if (!looping_) last = frames_ - 1 - frame;
  if (hasEndMarker_) {
    uint32_t toMarker = (endMarkerFrame_ + frames_ - frame) % frames_;
    // A marker on the current frame is met only after a full lap.
    if (toMarker == 0) toMarker = frames_;
    last = std::min(last, toMarker - 1);
  }
  return static_cast<uint32_t>((static_cast<uint64_t>(frame) + std::min(distance, last)) % frames_);
}

// Fires the offsets the cursor passes when moving `advanced` frames forward from frame `from`.
void SoundBuffer::FireCrossingsLocked(uint32_t from, uint32_t advanced) {
  if (advanced == 0) return;
  for (const BufferNotification& n : notifications_) {
    if (n.offset == kNotifyStop) continue;
    uint32_t target = n.offset / format_.blockAlign;
    if (target >= frames_) continue;
    // Forward distance with the wrap counted: of 100 frames, from 95 to 5 is 10. A target equal to
    // the start is a whole lap away.
    uint32_t distance = (target + frames_ - from) % frames_;
    if (distance == 0) distance = frames_;
    if (distance <= advanced) n.events->Set(n.index);
  }
}

void SoundBuffer::MixLocked(float* out, int frames) {
  if (frames_ == 0) {
    SetPlayingLocked(false);
    FireStopLocked();
    return;
  }
  const double step = static_cast<double>(format_.samplesPerSec) / Mixer::kRate;
  for (int f = 0; f < frames; ++f) {
    uint32_t index = static_cast<uint32_t>(position_);
    float frame[2] = {0.0f, 0.0f};
    if (resampler_) {
      // The window follows the cursor even while the buffer is silent, so a fade back in is continuous.
      if (!resamplerStarted_) {
        resampler_->Start([&](int d, float* o) { ReadFrame(PathFrame(index, d), o); });
        resamplerStarted_ = true;
      }
      resampler_->Output(position_ - index, frame);
    } else if (gain_ > 0.0f) {
      ReadFrame(index, frame);
    }
    if (gain_ > 0.0f) {
      out[2 * f] += gain_ * frame[0];
      out[2 * f + 1] += gain_ * frame[1];
    }
    double moved = position_ + step;
    // Whole frames passed in this step, often 0 at low rates: from 3.6 with a step of 0.5 the
    // cursor reaches 4.1, which is 1.
    uint32_t advanced = static_cast<uint32_t>(moved) - index;
    if (hasEndMarker_ && advanced > 0) {
      uint32_t distance = (endMarkerFrame_ + frames_ - index) % frames_;
      if (distance == 0) distance = frames_;
      // The marker is checked before looping and the other offsets, so it ends even a looping
      // buffer. It works once, and the cursor stays on it.
      if (distance <= advanced) {
        position_ = endMarkerFrame_ % frames_;
        SetPlayingLocked(false);
        hasEndMarker_ = false;
        FireStopLocked();
        return;
      }
    }
    FireCrossingsLocked(index, advanced);
    if (moved >= frames_) {
      if (!looping_) {
        position_ = 0;
        SetPlayingLocked(false);
        FireStopLocked();
        return;
      }
      // A remainder rather than one subtraction, as a very short buffer can be lapped more than
      // once in a step.
      moved = std::fmod(moved, static_cast<double>(frames_));
    }
    position_ = moved;
    if (resampler_) {
      const uint32_t reach = static_cast<uint32_t>(resampler_->Reach());
      // Each whole frame passed pushes one frame at the window's far edge. From index 10 with a
      // reach of 8, an advance of 2 pushes frames 19 and 20, unless the path ends or wraps first.
      for (uint32_t i = 1; i <= advanced; ++i) {
        ReadFrame(PathFrame(index, reach + i), frame);
        resampler_->Push(frame);
      }
    }
  }
}

Mixer::~Mixer() = default;

std::unique_ptr<SoundBuffer> Mixer::CreateBuffer(const WaveFormat& format, uint32_t size) {
  if (!AcceptedSize(format, size)) return nullptr;
  auto own = std::make_shared<SampleBlock>(size, format.bitsPerSample == 8 ? 0x80 : 0);
  // Taken before the move below empties `own`; the buffer writes through it while holding the
  // block as const.
  SampleBlock* writable = own.get();
  return Keep(std::unique_ptr<SoundBuffer>(new SoundBuffer(*this, format, std::move(own), writable)));
}

std::unique_ptr<SoundBuffer> Mixer::CreateBuffer(const WaveFormat& format, std::shared_ptr<const SampleBlock> samples) {
  if (!samples || !AcceptedSize(format, samples->size())) return nullptr;
  return Keep(std::unique_ptr<SoundBuffer>(new SoundBuffer(*this, format, std::move(samples), nullptr)));
}

// The list holds plain pointers and the caller owns the buffer, whose destructor takes it off the
// list.
std::unique_ptr<SoundBuffer> Mixer::Keep(std::unique_ptr<SoundBuffer> buffer) {
  std::lock_guard<std::mutex> lock(mutex_);
  buffers_.push_back(buffer.get());
  return buffer;
}

void Mixer::AddSource(MixSource* source) {
  std::lock_guard<std::mutex> lock(renderMutex_);
  sources_.push_back(source);
}

// Waits for a render in progress, so once it returns the source is no longer called. Calling it
// from within MixInto would deadlock.
void Mixer::RemoveSource(MixSource* source) {
  std::lock_guard<std::mutex> lock(renderMutex_);
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void Mixer::Render(int16_t* out, int frames) {
  std::lock_guard<std::mutex> render(renderMutex_);
  scratch_.assign(static_cast<size_t>(frames) * 2, 0.0f);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (SoundBuffer* buffer : buffers_)
      if (buffer->playing_) buffer->MixLocked(scratch_.data(), frames);
  }
  // Runs after mutex_ is released, so slow sources do not hold up calls on buffers.
  for (MixSource* source : sources_) source->MixInto(scratch_.data(), frames);
  for (size_t i = 0; i < scratch_.size(); ++i) {
    // Clamped before the conversion, since full scale 1.0 gives 32768, one more than 16 bits hold.
    float v = std::clamp(scratch_[i] * 32768.0f, -32768.0f, 32767.0f);
    out[i] = static_cast<int16_t>(std::lrint(v));
  }
}

int Mixer::PlayingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(playing_);
}

}  // namespace platform
