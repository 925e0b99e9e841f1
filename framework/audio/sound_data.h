#pragma once
// The sounds the sound manager holds: a base with the name, loop values, fade step and queued flag, and
// the static WAVE sound whose samples sit wholly in one buffer. Decoded samples are a block that the
// sounds of one file share (see LoadSharing), freed with the last of them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

class SoundFileSystem;

class SoundDataBase {
 public:
  SoundDataBase(platform::Mixer& mixer, SoundFileSystem& files) : mixer_(mixer), files_(files) {}
  virtual ~SoundDataBase() = default;
  SoundDataBase(const SoundDataBase&) = delete;
  SoundDataBase& operator=(const SoundDataBase&) = delete;

  // Once per drawn frame: a queued play starts, else a fade advances on a playing sound.
  virtual void Update();
  virtual int Load(const std::string& name) = 0;
  // Loads as `loaded` (a sound of this same kind, loaded from the same file under another name) was
  // loaded, sharing what it holds of the file instead of reading and decoding it again; the new sound
  // plays, stops and fades on its own. False when nothing could be shared: the caller loads by name.
  virtual bool LoadSharing(const SoundDataBase&) { return false; }
  virtual void Play(int32_t loop, double start, double end);
  virtual void Stop();
  virtual void Restore() {}
  virtual bool IsPlaying();

  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  // The key of the file the sound was loaded from (see SoundFileSystem::KeyOf); empty when unknown.
  const std::string& GetFileKey() const { return fileKey_; }
  void SetFileKey(const std::string& key) { fileKey_ = key; }
  int32_t GetLoop() const { return loop_; }
  void SetLoop(int32_t loop) { loop_ = loop; }
  int32_t GetFadeStep() const { return fadeStep_; }
  void SetFadeStep(int32_t step) { fadeStep_ = step; }
  bool IsQueued() const { return queued_ != 0; }
  virtual void Queue(int32_t loop, double start, double end);
  platform::SoundBuffer* GetBuffer() { return buffer_.get(); }

 protected:
  // A play that really starts brings a faded-out sound back to full volume.
  void ResetFade();
  // A buffer of its own over the samples of `loaded`'s buffer; false when it has no shared block.
  bool ShareSamples(const SoundDataBase& loaded);

  platform::Mixer& mixer_;
  SoundFileSystem& files_;
  std::unique_ptr<platform::SoundBuffer> buffer_;
  std::string name_;
  std::string fileKey_;
  double start_ = 16777216.0;
  double end_ = 16777216.0;
  int32_t loop_ = 1;
  int32_t fadeStep_ = 0;
  uint8_t queued_ = 0;
};

class SoundDataWave : public SoundDataBase {
 public:
  using SoundDataBase::SoundDataBase;
  int Load(const std::string& name) override;
  bool LoadSharing(const SoundDataBase& loaded) override;
  // The silent sound that plays from start-up to shut-down; its loop value stays 1, so looping plays
  // never stop it.
  bool CreateSilent();
  void Play(int32_t loop, double start, double end) override;

 private:
  bool silent_ = false;
};
