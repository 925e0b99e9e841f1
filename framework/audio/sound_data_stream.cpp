#include "framework/audio/sound_data_stream.h"

#include <algorithm>
#include <cstring>

#include "framework/audio/riff_wave.h"
#include "framework/audio/sound_file_system.h"
#include "framework/audio/sound_kind.h"

// ---- the shared two-half machinery ----

SoundDataStreamBase::~SoundDataStreamBase() { Shutdown(); }

void SoundDataStreamBase::Shutdown() {
  SoundDataStreamBase::Stop();
  if (thread_.joinable()) thread_.join();
}

void SoundDataStreamBase::Queue(int32_t loop, double start, double end) {
  std::lock_guard<std::mutex> lock(lock_);
  SoundDataBase::Queue(loop, start, end);
}

bool SoundDataStreamBase::IsPlaying() {
  std::lock_guard<std::mutex> lock(lock_);
  return playing_;
}

bool SoundDataStreamBase::CreateStreamBuffer(const platform::WaveFormat& format) {
  if (format.avgBytesPerSec == 0 || format.blockAlign == 0) return false;
  // The rate comes from the file: two seconds of a bogus one may not fit a buffer (nor 32 bits).
  uint32_t half = format.avgBytesPerSec - format.avgBytesPerSec % format.blockAlign;
  if (2ull * half > platform::Mixer::kMaxBufferSize) return false;
  half_ = half;
  buffer_ = mixer_.CreateBuffer(format, 2 * half_);
  if (!buffer_) return false;
  buffer_->SetNotifications(
      {{0, &events_, 0}, {half_, &events_, 1}, {platform::kNotifyStop, &events_, 2}});
  scratch_.resize(half_);
  return true;
}

void SoundDataStreamBase::StartStream(int32_t loop, double start, double end) {
  if (thread_.joinable()) thread_.join();  // a play once that ran out has ended its thread
  {
    std::lock_guard<std::mutex> lock(lock_);
    start_ = start;
    end_ = end;
    loop_ = loop;
  }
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
  thread_ = std::thread(&SoundDataStreamBase::StreamThread, this);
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
  std::lock_guard<std::mutex> lock(lock_);
  playing_ = false;
  buffer_->Stop();
  buffer_->SetCurrentPosition(0);
}

void SoundDataStreamBase::Stop() {
  if (!buffer_) return;
  {
    std::lock_guard<std::mutex> lock(lock_);
    playing_ = false;
    buffer_->Stop();  // wakes the thread through the stop notification
  }
  if (thread_.joinable()) thread_.join();
  buffer_->ClearEndMarker();
  buffer_->SetCurrentPosition(0);
}

// ---- WAVE read from the disk file ----

SoundDataWaveStream::~SoundDataWaveStream() { Shutdown(); }

int SoundDataWaveStream::Load(const std::string& name) {
  // Streamed from disk only: a file found only in a pack archive is refused.
  file_ = files_.OpenOnDisk(name);
  if (!file_) return 0;
  // The chunks are walked as the static sounds walk them, reading the file piece by piece.
  RiffWave wave;
  auto read = [this](uint64_t at, void* out, uint32_t n) {
    return file_->Seek(at) && file_->Read(out, n) == n;
  };
  if (!ReadRiffWave(read, file_->Size(), wave)) return 0;
  format_ = wave.format;
  dataStart_ = wave.dataOffset;
  dataEnd_ = wave.dataOffset + wave.dataSize;
  if (format_.blockAlign == 0) return 0;
  dataEnd_ -= (dataEnd_ - dataStart_) % format_.blockAlign;
  loopStart_ = dataStart_;
  loopEnd_ = dataEnd_;
  position_ = dataStart_;
  return CreateStreamBuffer(format_) && file_->Seek(dataStart_) ? 1 : 0;
}

void SoundDataWaveStream::Play(int32_t loop, double start, double end) {
  // A second play restarts from the loop start.
  if (IsPlaying() || HasThread()) Stop();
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

namespace {

// The whole file of the name, held where the sounds of that file can share it.
std::shared_ptr<const std::vector<uint8_t>> ReadShared(SoundFileSystem& files, const std::string& name) {
  std::vector<uint8_t> bytes;
  bool fromPack = false;
  if (!files.ReadWhole(name, bytes, fromPack)) return nullptr;
  return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

}  // namespace

int SoundDataOggStream::Load(const std::string& name) {
  file_ = ReadShared(files_, name);
  return file_ && Open() ? 1 : 0;
}

bool SoundDataOggStream::LoadSharing(const SoundDataBase& loaded) {
  const auto* ogg = dynamic_cast<const SoundDataOggStream*>(&loaded);
  if (!ogg || !ogg->file_) return false;
  file_ = ogg->file_;
  return Open();
}

bool SoundDataOggStream::Open() {
  if (!decoder_.Open(file_->data(), file_->size())) return false;
  // More than two channels would need Vorbis' own channel order down-mixed; such files are refused.
  if (decoder_.Channels() > 2) return false;
  return CreateStreamBuffer(platform::Pcm16Format(static_cast<uint32_t>(decoder_.Rate()),
                                                  static_cast<uint16_t>(decoder_.Channels())));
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

int SoundDataMp3Stream::Load(const std::string& name) {
  file_ = ReadShared(files_, name);
  return file_ && Open() ? 1 : 0;
}

bool SoundDataMp3Stream::LoadSharing(const SoundDataBase& loaded) {
  const auto* mp3 = dynamic_cast<const SoundDataMp3Stream*>(&loaded);
  if (!mp3) return false;
  if (mp3->atOnce_) {
    atOnce_ = ShareSamples(loaded);
    return atOnce_;
  }
  if (!mp3->file_) return false;
  file_ = mp3->file_;
  return Open();
}

bool SoundDataMp3Stream::Open() {
  if (SniffSoundKind(file_->data(), file_->size()) == SoundKind::Mp3InWave)
    converter_ = std::make_unique<CAcmMp3Wave>();
  else
    converter_ = std::make_unique<CAcmMp3>();
  // A file that does not open is refused; other loaded sounds are left alone.
  if (!converter_->Open(file_->data(), file_->size())) return false;
  platform::WaveFormat pcm = converter_->GetPcmFormat();
  uint64_t whole = converter_->GetWholeSize();
  if (whole >= kDecodeAtOnceBelow) return CreateStreamBuffer(pcm);
  // Short files are decoded into one buffer at once and need no thread.
  atOnce_ = true;
  whole -= whole % pcm.blockAlign;
  auto samples = std::make_shared<platform::SampleBlock>(static_cast<size_t>(whole));
  bool ended = false;
  size_t got = converter_->Decode(samples->data(), samples->size(), false, ended);
  got -= got % pcm.blockAlign;
  if (got == 0) return false;
  samples->resize(got);
  buffer_ = mixer_.CreateBuffer(pcm, std::move(samples));
  if (!buffer_) return false;
  file_.reset();
  converter_.reset();
  return true;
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
