#pragma once
// A General MIDI synthesizer (FluidSynth with a sound font) rendered into the mix. The MIDI players run
// on rendered samples, so timing needs no timer thread and works headless. Several tracks may play at
// once on the one synthesizer.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

namespace platform {

// The first General MIDI sound font found at the fixed places, or an empty string.
std::string FindSoundFont();

class MidiSynth final : public MixSource {
 public:
  // Null when the synthesizer cannot be made or the sound font does not load.
  static std::unique_ptr<MidiSynth> Create(const std::string& soundFont);
  ~MidiSynth() override;

  // True when the bytes are a Standard MIDI File the player accepts.
  static bool IsMidiFile(const uint8_t* data, size_t size);
  // Starts the track afresh over the bytes (kept by the caller while it plays); plays stops -1 for
  // endless, else that many times.
  bool Play(int track, const uint8_t* data, size_t size, int plays);
  void Stop(int track);
  bool IsPlaying(int track);
  void MixInto(float* out, int frames) override;

 private:
  MidiSynth() = default;
  void StopLocked(int track);

  std::mutex mutex_;
  void* settings_ = nullptr;  // fluid_settings_t
  void* synth_ = nullptr;     // fluid_synth_t
  std::map<int, void*> players_;  // fluid_player_t by track
  std::vector<float> left_, right_;
};

}  // namespace platform
