#pragma once
// The sounds the sound manager holds: a base with the name, loop values, fade step and queued flag, and
// the static WAVE sound whose samples sit wholly in one buffer. What a load makes of a file (its bytes,
// its decoded samples) is kept by the file for all the names that load it (see sound_load.h), freed
// with the last of them; what a sound holds of its play (its ledger bytes, its place among the play's
// sounds) goes back when the sound goes, at the script's step that deletes it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ledger_charge.h"
#include "framework/audio/play_sound_limits.h"
#include "framework/audio/sound_load.h"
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
  // Loads the file under `name` as `load` says: the name takes its place and cost among its play's
  // sounds, then its kind makes what it plays of the file. 1 loaded, 0 refused.
  int Load(const std::string& name, SoundLoad& load);
  // The same on its own: nothing shared with other sounds, nothing counted.
  int Load(const std::string& name);
  virtual void Play(int32_t loop, double start, double end);
  virtual void Stop();
  virtual void Restore() {}
  virtual bool IsPlaying();

  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name);
  // The name without its extension, which plays, stops and deletes compare.
  const std::string& GetBareName() const { return bareName_; }
  int32_t GetLoop() const { return loop_; }
  void SetLoop(int32_t loop) { loop_ = loop; }
  int32_t GetFadeStep() const { return fadeStep_; }
  void SetFadeStep(int32_t step) { fadeStep_ = step; }
  bool IsQueued() const { return queued_ != 0; }
  virtual void Queue(int32_t loop, double start, double end);
  platform::SoundBuffer* GetBuffer() { return buffer_.get(); }
  // The ledger bytes the sound holds of its own (what it shares of its file is counted by the file).
  uint64_t GetChargedBytes() const { return charge_.Bytes(); }

 protected:
  // What the kind makes of the file: 1 loaded, 0 refused.
  virtual int LoadFile(const std::string& name, SoundLoad& load) = 0;
  // A play that really starts brings a faded-out sound back to full volume.
  void ResetFade();
  // A buffer that plays the samples of the file's data.
  bool CreateSampleBuffer();

  platform::Mixer& mixer_;
  SoundFileSystem& files_;
  // Declared before what reads them, so that they go last.
  LedgerCharge charge_;
  PlaySoundLimits::Place place_;
  SoundLoad::Data data_;
  std::unique_ptr<platform::SoundBuffer> buffer_;
  std::string name_;
  std::string bareName_;
  double start_ = 16777216.0;
  double end_ = 16777216.0;
  int32_t loop_ = 1;
  int32_t fadeStep_ = 0;
  uint8_t queued_ = 0;
};

class SoundDataWave : public SoundDataBase {
 public:
  using SoundDataBase::SoundDataBase;
  // The silent sound that plays from start-up to shut-down; its loop value stays 1, so looping plays
  // never stop it.
  bool CreateSilent();
  void Play(int32_t loop, double start, double end) override;

 protected:
  int LoadFile(const std::string& name, SoundLoad& load) override;

 private:
  bool silent_ = false;
};
