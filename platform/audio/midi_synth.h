#pragma once
// A General MIDI synthesizer (FluidSynth with a sound font) rendered into the mix. The MIDI players run
// on rendered samples, so timing needs no timer thread and works headless. Several tracks may play at
// once on the one synthesizer. A song ends at its own end, the last event of its longest track; its
// repeats are played by going back to its start from there, so turns follow each other without a gap.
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

  // True when the bytes have the structure of a Standard MIDI File: a header chunk of at least six
  // bytes naming one track or more, then that many track chunks (other chunks may lie between), every
  // chunk inside the data.
  static bool IsMidiFile(const uint8_t* data, size_t size);
  // True when the bytes are a MIDI file and the synthesizer's own player reads the song from them, in
  // the form Play gives it (every status byte written out).
  bool Accepts(const uint8_t* data, size_t size);
  // Starts the track afresh over a copy of the bytes; plays -1 for endless, else that many times.
  bool Play(int track, const uint8_t* data, size_t size, int plays);
  void Stop(int track);
  // True until the song has reached its own end as many times as it plays.
  bool IsPlaying(int track);
  void MixInto(float* out, int frames) override;

 private:
  struct Song;
  MidiSynth() = default;
  void StopLocked(int track);
  // Called by the player on the audio thread, inside MixInto, as its tick advances.
  static int OnTick(void* song, int tick);

  std::mutex mutex_;  // the synthesizer and the songs
  void* settings_ = nullptr;  // fluid_settings_t
  void* synth_ = nullptr;     // fluid_synth_t
  std::map<int, std::unique_ptr<Song>> songs_;
  std::vector<float> left_, right_;
  std::mutex probeMutex_;  // the second synthesizer, without a sound font, on which Accepts reads songs
  void* probeSettings_ = nullptr;
  void* probeSynth_ = nullptr;
};

}  // namespace platform
