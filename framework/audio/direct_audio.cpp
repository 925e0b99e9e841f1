#include "framework/audio/direct_audio.h"

#include "framework/audio/sound_costs.h"
#include "framework/audio/sound_file_system.h"
#include "framework/audio/sound_name.h"
#include "framework/file/load_work.h"
#include "platform/work_watchdog.h"

CDirectAudio::CDirectAudio(platform::Mixer& mixer, SoundFileSystem& files, PlaySoundLimits& limits)
    : mixer_(mixer), files_(files), limits_(limits) {}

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

int CDirectAudio::Load(const std::string& name, const std::shared_ptr<MemoryLedger>& ledger) {
  if (!HasSynthesizer()) return 0;
  if (!byName_.Find(name).empty()) return 0;
  const std::string base = RemoveSoundExtension(name);
  const std::string candidates[] = {name, base + ".wav", base + ".mp3", base + ".ogg", base + ".mid", base};
  for (size_t i = 0; i < 6; ++i) {
    uint8_t head[40];
    uint64_t size = 0;
    if (!files_.Sniff(candidates[i], head, size, 4)) continue;
    auto object = std::make_unique<AudioDataMidi>();
    object->name = i == 0 ? name : candidates[i];
    if (!byName_.Find(object->name).empty()) return 0;
    if (!limits_.Take(ledger, PlaySoundLimits::kSound, object->place)) return 0;
    if (!object->charge.Add(ledger, sound_costs::kSongPlayerBytes)) return 0;
    // Another name of a file already held shares its song.
    const std::string key = files_.KeyOf(candidates[i]);
    if (!key.empty()) {
      if (songs_.Failed(key, ledger)) return 0;
      object->song = songs_.Find(key, ledger);
    }
    if (!object->song) {
      // The file is read whole and parsed into events no larger than it: the play must have room.
      if (!FileKeyedCache<platform::MidiSong>::Fits(ledger, size)) return 0;
      std::vector<uint8_t> bytes;
      bool fromPack = false;
      if (!files_.ReadWhole(candidates[i], bytes, fromPack)) return 0;
      // A file that cannot be played is not loaded, rather than reported as playing silence.
      std::shared_ptr<const platform::MidiSong> song = platform::MidiSong::Parse(bytes.data(), bytes.size());
      if (!song) {
        if (!platform::WorkOverdue()) songs_.NoteFailure(key, ledger);
        return 0;
      }
      LoadWorkScope::AddMade(song->EventCount() * sound_costs::kStepsPerEvent);
      const uint64_t held = song->HeldBytes();
      // A file the files cannot tell is kept for this name alone.
      FileKeyedCache<platform::MidiSong> unshared;
      object->song = (key.empty() ? unshared : songs_).Keep(key, std::move(song), held, ledger);
      if (!object->song) return 0;
    }
    object->bareName = BareSoundName(object->name);
    object->track = nextTrack_++;
    const ObjectList::iterator at = objects_.insert(objects_.end(), std::move(object));
    byName_.Add((*at)->name, at);
    byBareName_.Add((*at)->bareName, at);
    return 1;
  }
  return 0;
}

AudioDataMidi* CDirectAudio::Find(const std::string& name) {
  const auto found = byBareName_.Find(BareSoundName(name));
  return found.empty() ? nullptr : found.front()->get();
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
  synth_->Play(object.track, object.song.Shared(), plays);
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
  const auto found = byBareName_.Find(BareSoundName(name));
  if (found.empty()) return 0;
  const ObjectList::iterator object = found.front();
  // Stopped first: the synthesizer lets its song go, so the last name's song is freed with it.
  if (synth_) synth_->Stop((*object)->track);
  if (primaryTrack_ == (*object)->track) primaryTrack_ = 0;
  byName_.Remove((*object)->name, object);
  byBareName_.Remove((*object)->bareName, object);
  objects_.erase(object);
  return 1;
}

void CDirectAudio::DeleteAll() {
  for (const auto& object : objects_)
    if (synth_) synth_->Stop(object->track);
  byName_.Clear();
  byBareName_.Clear();
  objects_.clear();
  primaryTrack_ = 0;
}
