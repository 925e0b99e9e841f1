#pragma once
// The music player the sound manager falls back on: MIDI files played through a General MIDI
// synthesizer rendered into the mix. Only MIDI reaches it (the manager hands it the files it sniffed as
// MIDI), so other content is refused by its Load. A file is read into its song when it loads, on the
// caller's thread; the names of one file share the song.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/midi_synth.h"

class SoundFileSystem;

class AudioDataMidi {
 public:
  std::string name;
  std::string fileKey;  // of the file the song was read from (see SoundFileSystem::KeyOf)
  // Shared by the objects of one file, and by the synthesizer while it plays the song.
  std::shared_ptr<const platform::MidiSong> song;
  int track = 0;
  int32_t repeats = 1;
  int32_t start = 0, end = 0;
  uint8_t primary = 1;
  uint8_t queued = 0;
};

class CDirectAudio {
 public:
  CDirectAudio(platform::Mixer& mixer, SoundFileSystem& files);
  ~CDirectAudio();
  CDirectAudio(const CDirectAudio&) = delete;
  CDirectAudio& operator=(const CDirectAudio&) = delete;

  int Load(const std::string& name);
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
  AudioDataMidi* Find(const std::string& name);
  // An object holding the file of the key, or null.
  const AudioDataMidi* FindLoadedFile(const std::string& key) const;
  void PlayObject(AudioDataMidi& object, uint8_t primary, int32_t repeats);

  platform::Mixer& mixer_;
  SoundFileSystem& files_;
  std::unique_ptr<platform::MidiSynth> synth_;
  bool synthTried_ = false;
  std::vector<std::unique_ptr<AudioDataMidi>> objects_;
  int nextTrack_ = 1;
  int primaryTrack_ = 0;
};
