#include "framework/audio/sound_data_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/audio/riff_wave.h"
#include "framework/audio/sound_costs.h"
#include "framework/audio/sound_file_system.h"
#include "framework/audio/sound_kind.h"
#include "platform/audio/ogg_headers.h"
#include "platform/work_watchdog.h"

// ---- the shared two-half machinery ----

SoundDataStreamBase::~SoundDataStreamBase() { Shutdown(); }

void SoundDataStreamBase::Shutdown() {
  SoundDataStreamBase::Stop();
  refill_.Wait();
}

void SoundDataStreamBase::Queue(int32_t loop, double start, double end) {
  std::lock_guard<std::mutex> lock(lock_);
  SoundDataBase::Queue(loop, start, end);
}

bool SoundDataStreamBase::IsPlaying() {
  std::lock_guard<std::mutex> lock(lock_);
  return playing_;
}

bool SoundDataStreamBase::TakeStreamPlace(SoundLoad& load) {
  return streamPlace_ || load.TakePlace(PlaySoundLimits::kStream, streamPlace_);
}

bool SoundDataStreamBase::CreateStreamBuffer(const platform::WaveFormat& format, SoundLoad& load) {
  if (format.avgBytesPerSec == 0 || format.blockAlign == 0) return false;
  // The rate comes from the file: two seconds of a bogus one may not fit a buffer (nor 32 bits).
  uint32_t half = format.avgBytesPerSec - format.avgBytesPerSec % format.blockAlign;
  if (2ull * half > platform::Mixer::kMaxBufferSize) return false;
  if (!TakeStreamPlace(load) || !load.Charge(charge_, sound_costs::kStreamHalves * half)) return false;
  half_ = half;
  buffer_ = mixer_.CreateBuffer(format, 2 * half_);
  if (!buffer_) return false;
  buffer_->SetNotifications(
      {{0, &events_, 0}, {half_, &events_, 1}, {platform::kNotifyStop, &events_, 2}});
  scratch_.resize(half_);
  return true;
}

void SoundDataStreamBase::StartStream(int32_t loop, double start, double end) {
  refill_.Wait();  // a play once that ran out has ended its refill
  {
    std::lock_guard<std::mutex> lock(lock_);
    start_ = start;
    end_ = end;
    loop_ = loop;
  }
  if (!OpenSource()) return;
  rewound_ = RewindSource();
  buffer_->Stop();
  buffer_->ClearEndMarker();
  buffer_->SetCurrentPosition(0);
  ResetFade();
  events_.ResetAll();
  ended_ = false;
  {
    std::lock_guard<std::mutex> lock(lock_);
    playing_ = true;
  }
  if (refills_.Start(refill_, [this] { StreamThread(); })) return;
  // Every refill thread is busy: nothing plays.
  {
    std::lock_guard<std::mutex> lock(lock_);
    playing_ = false;
  }
  CloseSource();
}

bool SoundDataStreamBase::FillHalf(int half) {
  bool playing;
  bool wrap;
  {
    std::lock_guard<std::mutex> lock(lock_);
    playing = playing_;
    wrap = loop_ > 1;
  }
  uint32_t offset = half * half_;
  if (!playing || ended_) {
    buffer_->Write(offset, nullptr, half_);
    ++fills_;
    return true;
  }
  bool ended = !rewound_;  // a source that could not rewind has nothing more to play
  size_t produced = 0;
  if (ended) {
    buffer_->Write(offset, nullptr, half_);
  } else {
    // Decoded outside every lock; only the copy into the half is short and locked.
    produced = Produce(scratch_.data(), half_, wrap, ended);
    buffer_->Write(offset, scratch_.data(), half_);
  }
  ++fills_;
  if (ended) {
    ended_ = true;
    uint32_t align = buffer_->Format().blockAlign;
    size_t whole = produced - produced % align;
    if (whole == 0 && half == 0 && offset == 0 && !buffer_->IsPlaying()) return false;
    buffer_->SetEndMarker(static_cast<uint32_t>(offset + whole));
  }
  return true;
}

void SoundDataStreamBase::StreamThread() {
  try {
    if (FillHalf(0)) {
      buffer_->Play(true);  // the first half is ready; the start notification asks for the second
      for (;;) {
        int event = events_.WaitAny();
        {
          std::lock_guard<std::mutex> lock(lock_);
          if (!playing_) break;
        }
        if (event == 0)
          FillHalf(1);
        else if (event == 1)
          FillHalf(0);
        else
          break;
      }
    }
  } catch (const std::bad_alloc&) {
    // The system refused the decoder memory: the play ends here, as at the end of its data.
  }
  {
    std::lock_guard<std::mutex> lock(lock_);
    playing_ = false;
    buffer_->Stop();
    buffer_->SetCurrentPosition(0);
  }
  CloseSource();
}

void SoundDataStreamBase::Stop() {
  if (!buffer_) return;
  {
    std::lock_guard<std::mutex> lock(lock_);
    playing_ = false;
    buffer_->Stop();  // wakes the refill through the stop notification
  }
  refill_.Wait();
  buffer_->ClearEndMarker();
  buffer_->SetCurrentPosition(0);
}

// ---- WAVE read from the disk file ----

SoundDataWaveStream::~SoundDataWaveStream() { Shutdown(); }

int SoundDataWaveStream::LoadFile(const std::string& name, SoundLoad& load) {
  // Streamed from disk only: a file found only in a pack archive is refused. The file is open while
  // it is read here and again while the sound plays.
  if (!TakeStreamPlace(load)) return 0;
  std::unique_ptr<SoundStreamFile> file = files_.OpenOnDisk(name);
  if (!file) return 0;
  // The chunks are walked as the static sounds walk them, reading the file piece by piece.
  RiffWave wave;
  auto read = [&file](uint64_t at, void* out, uint32_t n) { return file->Seek(at) && file->Read(out, n) == n; };
  if (!ReadRiffWave(read, file->Size(), wave)) return 0;
  format_ = wave.format;
  dataStart_ = wave.dataOffset;
  dataEnd_ = wave.dataOffset + wave.dataSize;
  if (format_.blockAlign == 0) return 0;
  dataEnd_ -= (dataEnd_ - dataStart_) % format_.blockAlign;
  loopStart_ = dataStart_;
  loopEnd_ = dataEnd_;
  position_ = dataStart_;
  path_ = name;
  return CreateStreamBuffer(format_, load) ? 1 : 0;
}

bool SoundDataWaveStream::OpenSource() {
  file_ = files_.OpenOnDisk(path_);
  return file_ != nullptr;
}

void SoundDataWaveStream::CloseSource() { file_.reset(); }

void SoundDataWaveStream::Play(int32_t loop, double start, double end) {
  // A second play restarts from the loop start.
  if (IsPlaying() || HasRefill()) Stop();
  uint64_t align = format_.blockAlign;
  auto at = [&](double seconds) {
    uint64_t offset = seconds > 0 ? static_cast<uint64_t>(seconds * format_.avgBytesPerSec) : 0;
    return std::min(dataStart_ + offset - offset % align, dataEnd_);
  };
  loopStart_ = at(start);
  loopEnd_ = start >= end ? dataEnd_ : std::max(at(end), loopStart_);
  if (loopEnd_ == loopStart_) loopEnd_ = dataEnd_;
  StartStream(loop, start, end);
}

bool SoundDataWaveStream::RewindSource() {
  position_ = loopStart_;
  return file_->Seek(position_);
}

size_t SoundDataWaveStream::Produce(uint8_t* out, size_t n, bool wrap, bool& ended) {
  size_t filled = 0;
  bool emptyLoop = false;
  while (filled < n) {
    if (position_ >= loopEnd_) {
      // At the loop end: back to the loop start, or the end of a play once.
      if (!wrap || emptyLoop) {
        ended = true;
        break;
      }
      position_ = loopStart_;
      emptyLoop = true;
      if (!file_->Seek(position_)) {
        ended = true;
        break;
      }
      continue;
    }
    uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(n - filled, loopEnd_ - position_));
    uint32_t got = file_->Read(out + filled, want);
    if (got == 0) {
      ended = true;  // the file is shorter than its header said
      break;
    }
    filled += got;
    position_ += got;
    emptyLoop = false;
  }
  if (filled < n) std::memset(out + filled, format_.bitsPerSample == 8 ? 0x80 : 0, n - filled);
  return filled;
}

// ---- Ogg Vorbis decoded from memory ----

SoundDataOggStream::~SoundDataOggStream() { Shutdown(); }

int SoundDataOggStream::LoadFile(const std::string& name, SoundLoad& load) {
  using namespace sound_costs;
  if (!TakeStreamPlace(load)) return 0;
  data_ = load.FileData(name, [](std::vector<uint8_t>&& file, SoundFileData& data, uint64_t& counted) {
    // What a decoder would read of the file is known before one is opened over it, once a file.
    const bool fits = platform::MeasureOggHeaders(file.data(), file.size(), data.ogg, platform::WorkOverdue);
    SoundLoad::Worked(data.ogg.bytesWalked * kStepsPerByteScanned);
    if (!fits) return false;
    data.bytes = std::move(file);
    counted = data.bytes.size();
    return true;
  });
  if (!data_) return 0;
  if (!load.Charge(charge_, OggDecoderBytes(data_->ogg))) return 0;
  SoundLoad::Worked(OggDecoderSteps(data_->ogg));
  if (!decoder_.Open(data_->bytes.data(), data_->bytes.size())) return 0;
  // More than two channels would need Vorbis' own channel order down-mixed; such files are refused.
  if (decoder_.Channels() > 2) return 0;
  return CreateStreamBuffer(platform::Pcm16Format(static_cast<uint32_t>(decoder_.Rate()),
                                                  static_cast<uint16_t>(decoder_.Channels())),
                            load)
             ? 1
             : 0;
}

void SoundDataOggStream::Play(int32_t loop, double start, double end) {
  // A second play of a playing Ogg stream is ignored.
  if (IsPlaying()) return;
  StartStream(loop, start, end);
}

bool SoundDataOggStream::RewindSource() {
  double start;
  {
    std::lock_guard<std::mutex> lock(lock_);
    start = start_;
  }
  if (start > 0 && start < decoder_.TimeTotal()) return decoder_.TimeSeek(start);
  return decoder_.PcmSeek(0);
}

size_t SoundDataOggStream::Produce(uint8_t* out, size_t n, bool wrap, bool& ended) {
  double start, end;
  {
    std::lock_guard<std::mutex> lock(lock_);
    start = start_;
    end = end_;
  }
  if (end > 0.1 && decoder_.TimeTell() > end) {
    // Past the loop end: a play once ends here, and so does a loop whose start cannot be reached.
    if (!wrap || !decoder_.TimeSeek(start)) {
      ended = true;
      std::memset(out, 0, n);
      return 0;
    }
  }
  return decoder_.Fill(out, n, wrap, ended);
}

// ---- MP3 decoded from memory ----

SoundDataMp3Stream::~SoundDataMp3Stream() { Shutdown(); }

namespace {

std::unique_ptr<CAcmBase> ConverterFor(const std::vector<uint8_t>& file) {
  if (SniffSoundKind(file.data(), file.size()) == SoundKind::Mp3InWave) return std::make_unique<CAcmMp3Wave>();
  return std::make_unique<CAcmMp3>();
}

}  // namespace

int SoundDataMp3Stream::LoadFile(const std::string& name, SoundLoad& load) {
  using namespace sound_costs;
  data_ = load.FileData(name, [](std::vector<uint8_t>&& file, SoundFileData& data, uint64_t& counted) {
    // A file that does not open is refused; other loaded sounds are left alone.
    std::unique_ptr<CAcmBase> converter = ConverterFor(file);
    const bool opened = converter->Open(file.data(), file.size()) != 0;
    SoundLoad::Worked(file.size() * kStepsPerByteScanned);  // the stream scanned for its length
    if (!opened) return false;
    data.format = converter->GetPcmFormat();
    uint64_t whole = converter->GetWholeSize();
    if (whole >= kDecodeAtOnceBelow) {
      data.pcmBytes = whole;
      data.bytes = std::move(file);
      counted = data.bytes.size();
      return true;
    }
    // Short files are decoded into one buffer at once and need no refill.
    whole -= whole % data.format.blockAlign;
    data.samples.resize(static_cast<size_t>(whole));
    bool ended = false;
    size_t got = converter->Decode(data.samples.data(), data.samples.size(), false, ended);
    got -= got % data.format.blockAlign;
    SoundLoad::Worked(got / 2 * kStepsPerSampleDecoded);
    if (got == 0) return false;
    data.samples.resize(got);
    data.samples.shrink_to_fit();
    counted = data.samples.size();
    return true;
  });
  if (!data_) return 0;
  if (!data_->samples.empty()) {
    atOnce_ = true;
    return CreateSampleBuffer() ? 1 : 0;
  }
  if (!TakeStreamPlace(load) || !load.Charge(charge_, kMp3DecoderBytes)) return 0;
  SoundLoad::Worked(kStepsPerDecoderOpen);
  converter_ = ConverterFor(data_->bytes);
  converter_->KnowWholeSize(data_->pcmBytes);
  if (!converter_->Open(data_->bytes.data(), data_->bytes.size())) return 0;
  return CreateStreamBuffer(converter_->GetPcmFormat(), load) ? 1 : 0;
}

bool SoundDataMp3Stream::IsPlaying() {
  if (atOnce_) return buffer_ && buffer_->IsPlaying();
  return SoundDataStreamBase::IsPlaying();
}

void SoundDataMp3Stream::Play(int32_t loop, double start, double end) {
  if (atOnce_) {
    // Restarts, looping when asked.
    loop_ = loop;
    ResetFade();
    SoundDataBase::Play(loop, start, end);
    return;
  }
  if (IsPlaying()) {
    int32_t current;
    {
      std::lock_guard<std::mutex> lock(lock_);
      current = loop_;
    }
    if (current != 1) return;  // a looping MP3 keeps playing where it is
    Stop();                    // a play once restarts
  }
  StartStream(loop, start, end);
}

void SoundDataMp3Stream::Stop() {
  if (atOnce_) {
    if (buffer_) {
      buffer_->Stop();
      buffer_->SetCurrentPosition(0);
    }
    return;
  }
  SoundDataStreamBase::Stop();
}

bool SoundDataMp3Stream::RewindSource() { return converter_ && converter_->Rewind(); }

size_t SoundDataMp3Stream::Produce(uint8_t* out, size_t n, bool wrap, bool& ended) {
  return converter_->Decode(out, n, wrap, ended);
}
