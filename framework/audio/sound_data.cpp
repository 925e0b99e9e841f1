#include "framework/audio/sound_data.h"

#include "framework/audio/riff_wave.h"
#include "framework/audio/sound_file_system.h"

void SoundDataBase::Queue(int32_t loop, double start, double end) {
  queued_ = 1;
  loop_ = loop;
  start_ = start;
  end_ = end;
}

void SoundDataBase::Update() {
  if (!buffer_) return;
  if (queued_) {
    queued_ = 0;
    Play(loop_, start_, end_);
    return;
  }
  // Without a fade nothing changes: the buffer (and the mixer's lock) is not touched.
  if (fadeStep_ == 0 || !IsPlaying()) return;
  int32_t volume = buffer_->GetVolume() + fadeStep_;
  if (volume > 0)
    buffer_->SetVolume(0);
  else if (volume >= -10000)
    buffer_->SetVolume(volume);
  else
    Stop();
}

void SoundDataBase::ResetFade() {
  fadeStep_ = 0;
  if (buffer_) buffer_->SetVolume(0);
}

void SoundDataBase::Play(int32_t loop, double, double) {
  if (!buffer_) return;
  buffer_->Stop();
  buffer_->SetCurrentPosition(0);
  buffer_->Play(loop > 1);
}

void SoundDataBase::Stop() {
  if (buffer_) buffer_->Stop();
}

bool SoundDataBase::IsPlaying() { return buffer_ && buffer_->IsPlaying(); }

bool SoundDataBase::ShareSamples(const SoundDataBase& loaded) {
  if (!loaded.buffer_) return false;
  std::shared_ptr<const platform::SampleBlock> samples = loaded.buffer_->SharedSamples();
  if (!samples) return false;
  buffer_ = mixer_.CreateBuffer(loaded.buffer_->Format(), std::move(samples));
  return buffer_ != nullptr;
}

int SoundDataWave::Load(const std::string& name) {
  std::vector<uint8_t> file;
  bool fromPack = false;
  if (!files_.ReadWhole(name, file, fromPack)) return 0;
  RiffWave wave;
  if (!ParseRiffWave(file.data(), file.size(), wave)) return 0;
  uint32_t size = static_cast<uint32_t>(wave.dataSize);
  if (wave.format.blockAlign) size -= size % wave.format.blockAlign;  // a torn last frame is dropped
  const uint8_t* samples = file.data() + wave.dataOffset;
  buffer_ = mixer_.CreateBuffer(wave.format, std::make_shared<const platform::SampleBlock>(samples, samples + size));
  return buffer_ ? 1 : 0;
}

bool SoundDataWave::LoadSharing(const SoundDataBase& loaded) {
  const auto* wave = dynamic_cast<const SoundDataWave*>(&loaded);
  return wave && !wave->silent_ && ShareSamples(loaded);
}

bool SoundDataWave::CreateSilent() {
  silent_ = true;
  name_ = "SilentData";
  buffer_ = mixer_.CreateBuffer(platform::Pcm16Format(44100, 2), 256);
  return buffer_ != nullptr;
}

void SoundDataWave::Play(int32_t loop, double start, double end) {
  // The loop value is kept so that the next looping play stops this one (two tracks never overlap).
  if (!silent_) loop_ = loop;
  ResetFade();
  SoundDataBase::Play(loop, start, end);
}
