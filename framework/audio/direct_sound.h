#pragma once
// The sound manager: the mixer and its output device, the sounds loaded by name (static WAVE, streamed
// WAVE, Ogg Vorbis and MP3) and the MIDI music player it falls back on for names it does not hold.
// Each name loaded is a sound of its own, but the names of one file (see SoundFileSystem::KeyOf) share
// the file's bytes or decoded samples, which go with the last sound holding them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/direct_audio.h"
#include "framework/audio/sound_data.h"
#include "framework/audio/sound_file_system.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"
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

  int Load(const std::string& name);
  int Play(const std::string& name, int32_t loop, double start, double end);
  int QueuePlay(const std::string& name, uint8_t primary, int32_t loop, int32_t start, int32_t end);
  void Stop(const std::string& name);
  int Delete(const std::string& name);
  void SetFade(const std::string& name, int32_t step);
  void Update();

  platform::Mixer& GetMixer() { return *mixer_; }
  platform::HWND GetWindow() const { return window_; }
  CDirectAudio* GetMusicPlayer() { return music_.get(); }
  // The first sound whose extension-less name matches, or null.
  SoundDataBase* FindSound(const std::string& name);
  std::vector<std::string> GetSoundNames() const;

 private:
  void StopOtherLooping(const std::string& bareName);
  // A sound held of the same file and kind as `sound`, or null.
  const SoundDataBase* FindLoadedFile(const SoundDataBase& sound) const;

  platform::HWND window_;
  std::unique_ptr<platform::Mixer> mixer_;
  std::unique_ptr<SoundFileSystem> files_;
  std::unique_ptr<CDirectAudio> music_;
  std::vector<std::unique_ptr<SoundDataBase>> sounds_;
  std::unique_ptr<platform::AudioDevice> device_;  // last member: closed first, before the mixer goes
};

// The one sound manager (set by the constructor, cleared by the destructor).
CDirectSound* GetDirectSound();
