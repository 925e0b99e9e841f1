/*
 * Holds what the sound kinds share, and the WAVE sound played from one buffer. Load takes the
 * play's place, then charges the ledger, and only then lets the kind's LoadFile make its buffer.
 * Queue merely records a play; the next Update starts it through the virtual Play, or else moves a
 * running fade one step.
 */
#include "framework/audio/sound_data.h"

#include "framework/audio/riff_wave.h"
#include "framework/audio/sound_costs.h"
#include "framework/audio/sound_file_system.h"
#include "framework/audio/sound_name.h"

void SoundDataBase::SetName(const std::string& name) {
  name_ = name;
  bareName_ = RemoveSoundExtension(name);
}

int SoundDataBase::Load(const std::string& name, SoundLoad& load) {
  if (!load.TakePlace(PlaySoundLimits::kSound, place_)) return 0;
  // On a refusal here the place stays with this object until it is destroyed.
  if (!load.Charge(charge_, sound_costs::kSoundBytes)) return 0;
  return LoadFile(name, load);
}

int SoundDataBase::Load(const std::string& name) {
  SoundLoad load(files_);
  return Load(name, load);
}

void SoundDataBase::Queue(int32_t loop, double start, double end) {
  queued_ = 1;
  loop_ = loop;
  start_ = start;
  end_ = end;
}

void SoundDataBase::Update() {
  if (!buffer_) return;
  if (queued_) {
    // Cleared before the play starts, or each Update would restart the sound.
    queued_ = 0;
    Play(loop_, start_, end_);
    return;
  }
  // Without a fade nothing changes: the buffer (and the mixer's lock) is not touched.
  if (fadeStep_ == 0 || !IsPlaying()) return;
  // Volumes run from -10000 to 0: at -9900 a step of -200 gives -10100, below the range, so the
  // sound stops; a sum above 0 is held at 0.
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
  // Only loop values above 1 repeat; the default of 1 plays once.
  buffer_->Play(loop > 1);
}

void SoundDataBase::Stop() {
  if (buffer_) buffer_->Stop();
}

bool SoundDataBase::IsPlaying() { return buffer_ && buffer_->IsPlaying(); }

bool SoundDataBase::CreateSampleBuffer() {
  buffer_ = mixer_.CreateBuffer(data_->format, SoundFileData::Samples(data_.Shared()));
  return buffer_ != nullptr;
}

int SoundDataWave::LoadFile(const std::string& name, SoundLoad& load) {
  data_ = load.FileData(name, [](std::vector<uint8_t>&& file, SoundFileData& data, uint64_t& counted) {
    RiffWave wave;
    if (!ParseRiffWave(file.data(), file.size(), wave)) return false;
    uint64_t size = wave.dataSize;
    // With blockAlign 4, 1003 data bytes become 1000.
    if (wave.format.blockAlign) size -= size % wave.format.blockAlign;  // a torn last frame is dropped
    const uint8_t* samples = file.data() + wave.dataOffset;
    data.format = wave.format;
    data.samples.assign(samples, samples + size);
    counted = data.samples.size();
    return true;
  });
  return data_ && CreateSampleBuffer() ? 1 : 0;
}

bool SoundDataWave::CreateSilent() {
  // Set so that Play leaves loop_ at its initial 1.
  silent_ = true;
  SetName("SilentData");
  buffer_ = mixer_.CreateBuffer(platform::Pcm16Format(44100, 2), 256);
  return buffer_ != nullptr;
}

void SoundDataWave::Play(int32_t loop, double start, double end) {
  // The loop value is kept so that the next looping play stops this one (two tracks never overlap).
  if (!silent_) loop_ = loop;
  // A fade may have left the buffer quiet and its step still set, which would go on lowering the
  // new play.
  ResetFade();
  SoundDataBase::Play(loop, start, end);
}
