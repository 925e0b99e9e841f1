#include "framework/audio/direct_audio.h"

#include "framework/audio/sound_file_system.h"
#include "framework/audio/sound_name.h"

CDirectAudio::CDirectAudio(platform::Mixer& mixer, SoundFileSystem& files) : mixer_(mixer), files_(files) {}

CDirectAudio::~CDirectAudio() {
  DeleteAll();
  if (synth_) mixer_.RemoveSource(synth_.get());
}

bool CDirectAudio::HasSynthesizer() {
  // The sound font is loaded on first use, so start-up does not wait for it.
  if (!synthTried_) {
    synthTried_ = true;
    synth_ = platform::MidiSynth::Create(platform::FindSoundFont());
    if (synth_) mixer_.AddSource(synth_.get());
  }
  return synth_ != nullptr;
}

int CDirectAudio::Load(const std::string& name) {
  if (!HasSynthesizer()) return 0;
  for (const auto& object : objects_)
    if (object->name == name) return 0;
  const std::string base = RemoveSoundExtension(name);
  const std::string candidates[] = {name, base + ".wav", base + ".mp3", base + ".ogg", base + ".mid", base};
  for (size_t i = 0; i < 6; ++i) {
    uint8_t head[40];
    uint64_t size = 0;
    if (!files_.Sniff(candidates[i], head, size, 4)) continue;
    auto object = std::make_unique<AudioDataMidi>();
    object->fileKey = files_.KeyOf(candidates[i]);
    // Another name of a file already held shares its song.
    if (const AudioDataMidi* held = FindLoadedFile(object->fileKey)) {
      object->song = held->song;
    } else {
      std::vector<uint8_t> bytes;
      bool fromPack = false;
      if (!files_.ReadWhole(candidates[i], bytes, fromPack)) return 0;
      // A file that cannot be played is not loaded, rather than reported as playing silence.
      object->song = platform::MidiSong::Parse(bytes.data(), bytes.size());
      if (!object->song) return 0;
    }
    object->name = i == 0 ? name : candidates[i];
    for (const auto& other : objects_)
      if (other->name == object->name) return 0;
    object->track = nextTrack_++;
    objects_.push_back(std::move(object));
    return 1;
  }
  return 0;
}

const AudioDataMidi* CDirectAudio::FindLoadedFile(const std::string& key) const {
  if (key.empty()) return nullptr;
  for (const auto& object : objects_)
    if (object->fileKey == key) return object.get();
  return nullptr;
}

AudioDataMidi* CDirectAudio::Find(const std::string& name) {
  const std::string bare = BareSoundName(name);
  for (const auto& object : objects_)
    if (BareSoundName(object->name) == bare) return object.get();
  return nullptr;
}

void CDirectAudio::PlayObject(AudioDataMidi& object, uint8_t primary, int32_t repeats) {
  if (!synth_) return;
  // A new primary segment replaces the one playing; secondary ones play over it.
  if (primary) {
    if (primaryTrack_ && primaryTrack_ != object.track) synth_->Stop(primaryTrack_);
    primaryTrack_ = object.track;
  }
  int plays = repeats < 0 || repeats == INT32_MAX ? -1 : repeats + 1;
  // Past the songs the synthesizer sounds at once this play does not start; the others play on.
  synth_->Play(object.track, object.song, plays);
}

int CDirectAudio::Play(const std::string& name, uint8_t primary, int32_t repeats, double, double) {
  AudioDataMidi* object = Find(name);
  if (!object) return 0;
  PlayObject(*object, primary, repeats);
  return 1;
}

int CDirectAudio::QueuePlay(const std::string& name, uint8_t primary, int32_t repeats, int32_t start,
                            int32_t end) {
  AudioDataMidi* object = Find(name);
  if (!object) return 0;
  object->queued = 1;
  object->primary = primary;
  object->repeats = repeats;
  object->start = start;
  object->end = end;
  return 1;
}

void CDirectAudio::UpdateQueued() {
  for (const auto& object : objects_) {
    if (!object->queued) continue;
    object->queued = 0;
    PlayObject(*object, object->primary, object->repeats);
  }
}

void CDirectAudio::Stop(const std::string& name) {
  if (AudioDataMidi* object = Find(name))
    if (synth_) synth_->Stop(object->track);
}

bool CDirectAudio::IsPlaying(const std::string& name) {
  AudioDataMidi* object = Find(name);
  return object && synth_ && synth_->IsPlaying(object->track);
}

int CDirectAudio::Delete(const std::string& name) {
  const std::string bare = BareSoundName(name);
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if (BareSoundName((*it)->name) != bare) continue;
    if (synth_) synth_->Stop((*it)->track);
    if (primaryTrack_ == (*it)->track) primaryTrack_ = 0;
    objects_.erase(it);
    return 1;
  }
  return 0;
}

void CDirectAudio::DeleteAll() {
  for (const auto& object : objects_)
    if (synth_) synth_->Stop(object->track);
  objects_.clear();
  primaryTrack_ = 0;
}
