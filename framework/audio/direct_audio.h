#pragma once
// The music player the sound manager falls back on: MIDI files played through a General MIDI
// synthesizer rendered into the mix. Only MIDI reaches it (the manager hands it the files it sniffed as
// MIDI), so other content is refused by its Load. A file is read into its song when it loads, on the
// caller's thread; the names of one file share the song, kept by the file while any holds it. A song
// loaded for a play's scripts is counted in the play's ledger (its events once for all the play's names
// of the file, a player's cost for each name) and takes a place among the play's sounds, given back
// when the name is deleted.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ledger_charge.h"
#include "framework/app/memory_ledger.h"
#include "framework/audio/play_sound_limits.h"
#include "framework/audio/sound_name_index.h"
#include "framework/file/file_keyed_cache.h"
#include "platform/audio/midi_synth.h"

class SoundFileSystem;

class AudioDataMidi {
 public:
  std::string name;
  std::string bareName;  // the file name without directory and extension, which plays compare
  // Shared by the objects of one file, and by the synthesizer while it plays the song.
  FileKeyedCache<platform::MidiSong>::Hold song;
  LedgerCharge charge;  // the player's own cost
  PlaySoundLimits::Place place;
  int track = 0;
  int32_t repeats = 1;
  int32_t start = 0, end = 0;
  uint8_t primary = 1;
  uint8_t queued = 0;
};

class CDirectAudio {
 public:
  CDirectAudio(platform::Mixer& mixer, SoundFileSystem& files, PlaySoundLimits& limits);
  ~CDirectAudio();
  CDirectAudio(const CDirectAudio&) = delete;
  CDirectAudio& operator=(const CDirectAudio&) = delete;

  // `ledger`: the play's whose scripts load the file, null for the program's own.
  int Load(const std::string& name, const std::shared_ptr<MemoryLedger>& ledger = nullptr);
  // repeats -1 repeats until stopped; n plays the file n + 1 times.
  int Play(const std::string& name, uint8_t primary, int32_t repeats, double start, double end);
  int QueuePlay(const std::string& name, uint8_t primary, int32_t repeats, int32_t start, int32_t end);
  void UpdateQueued();
  void Stop(const std::string& name);
  int Delete(const std::string& name);
  void DeleteAll();
  bool IsPlaying(const std::string& name);
  // False when no General MIDI sound font could be loaded (every Load then fails).
  bool HasSynthesizer();

 private:
  using ObjectList = std::list<std::unique_ptr<AudioDataMidi>>;
  AudioDataMidi* Find(const std::string& name);
  void PlayObject(AudioDataMidi& object, uint8_t primary, int32_t repeats);

  platform::Mixer& mixer_;
  SoundFileSystem& files_;
  PlaySoundLimits& limits_;
  FileKeyedCache<platform::MidiSong> songs_;
  std::unique_ptr<platform::MidiSynth> synth_;
  bool synthTried_ = false;
  ObjectList objects_;  // in load order
  SoundNameIndex<ObjectList::iterator> byName_;      // by the name loaded under
  SoundNameIndex<ObjectList::iterator> byBareName_;  // by the bare file name
  int nextTrack_ = 1;
  int primaryTrack_ = 0;
};
