#pragma once
// The sound manager: the mixer and its output device, the sounds loaded by name (static WAVE, streamed
// WAVE, Ogg Vorbis and MP3) and the MIDI music player it falls back on for names it does not hold.
// Each name loaded is a sound of its own, but the names of one file (see SoundFileSystem::KeyOf) share
// what loads make of the file (its bytes or decoded samples, see sound_load.h), which goes with the
// last sound holding it. Sounds are found by their names in one hash lookup however many are held.
//
// A load caused by a play's scripts is given the play's ledger: the sound is counted there (its
// samples or bytes once for all the play's names of its file, its own buffer and decoder for each
// name) and takes a place among the play's sounds (see play_sound_limits.h), both given back when the
// sound is deleted, at the script's step (or the play's end) that deletes it; never when a sound ends
// by itself on the audio thread. The program's own sounds are loaded without one.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/memory_ledger.h"
#include "framework/audio/direct_audio.h"
#include "framework/audio/play_sound_limits.h"
#include "framework/audio/sound_data.h"
#include "framework/audio/sound_file_system.h"
#include "framework/audio/sound_kind.h"
#include "framework/audio/sound_load.h"
#include "framework/audio/sound_name_index.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"
#include "platform/audio/stream_refill_pool.h"
#include "platform/window.h"

class CDirectSound {
 public:
  static constexpr uint64_t kStreamFrom = 2000000;  // WAVE files of this size or more are streamed
  // Said on standard error and in the status log when no audio device opens.
  static constexpr const char* kSoundOffText = "no audio device: sound is off";

  // Plays through the audio device (silently when there is none), files from disk and packs.
  CDirectSound(platform::HWND window, int useMusicPlayer);
  // The same over the given files; without a device the mix is pulled through GetMixer().Render.
  CDirectSound(platform::HWND window, int useMusicPlayer, std::unique_ptr<SoundFileSystem> files,
               bool openDevice);
  virtual ~CDirectSound();
  CDirectSound(const CDirectSound&) = delete;
  CDirectSound& operator=(const CDirectSound&) = delete;

  // `ledger`: the play's whose scripts load the sound, null for the program's own.
  int Load(const std::string& name, const std::shared_ptr<MemoryLedger>& ledger = nullptr);
  int Play(const std::string& name, int32_t loop, double start, double end);
  int QueuePlay(const std::string& name, uint8_t primary, int32_t loop, int32_t start, int32_t end);
  void Stop(const std::string& name);
  int Delete(const std::string& name);
  void SetFade(const std::string& name, int32_t step);
  void Update();

  platform::Mixer& GetMixer() { return *mixer_; }
  platform::HWND GetWindow() const { return window_; }
  CDirectAudio* GetMusicPlayer() { return music_.get(); }
  platform::StreamRefillPool& GetRefillPool() { return refills_; }
  const PlaySoundLimits& GetLimits() const { return limits_; }
  // The first sound whose extension-less name matches, or null.
  SoundDataBase* FindSound(const std::string& name);
  std::vector<std::string> GetSoundNames() const;

 private:
  using SoundList = std::list<std::unique_ptr<SoundDataBase>>;
  std::unique_ptr<SoundDataBase> MakeSound(SoundKind kind, uint64_t size);
  void Keep(std::unique_ptr<SoundDataBase> sound);
  void StopOtherLooping(const std::string& bareName);

  platform::HWND window_;
  std::unique_ptr<platform::Mixer> mixer_;
  std::unique_ptr<SoundFileSystem> files_;
  // What the sounds hold of the manager; declared before them, so they go after them.
  PlaySoundLimits limits_;
  SoundLoad::Cache made_;
  platform::StreamRefillPool refills_;
  std::unique_ptr<CDirectAudio> music_;
  SoundList sounds_;  // in load order
  SoundNameIndex<SoundList::iterator> byName_;      // by the name loaded under
  SoundNameIndex<SoundList::iterator> byBareName_;  // by the name without its extension
  std::unique_ptr<platform::AudioDevice> device_;  // last member: closed first, before the mixer goes
};

// The one sound manager (set by the constructor, cleared by the destructor).
CDirectSound* GetDirectSound();
