#pragma once
// A General MIDI synthesizer (FluidSynth with a sound font) rendered into the mix, and the sequencer
// that plays parsed songs on it. The sequencer runs on rendered samples inside MixInto, so timing needs
// no timer thread and works headless, and a song's turns follow its own length, whatever still sounds
// at its end. The songs share the synthesizer, each on a block of sixteen channels of its own: what one
// song sends, and stopping it, reaches no other song.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/midi_song.h"
#include "platform/audio/mixer.h"

namespace platform {

// The first General MIDI sound font found at the fixed places, or an empty string.
std::string FindSoundFont();

class MidiSynth final : public MixSource {
 public:
  // Songs that sound at once, on blocks of sixteen channels. The synthesizer takes 256 channels at most
  // but marks its idle voices as voices of channel 255, and then fails on some messages to it, so the
  // last block is not made.
  static constexpr int kSongsAtOnce = 15;

  // Null when the synthesizer cannot be made or the sound font does not load.
  static std::unique_ptr<MidiSynth> Create(const std::string& soundFont);
  ~MidiSynth() override;
  MidiSynth(const MidiSynth&) = delete;
  MidiSynth& operator=(const MidiSynth&) = delete;

  // Starts the track afresh from the song's start, on channels in the state a new synthesizer gives
  // them; plays -1 for endless, else that many times. The track's earlier play stops first. False, and
  // nothing starts, without a song or plays, or while kSongsAtOnce other tracks play (they play on).
  bool Play(int track, std::shared_ptr<const MidiSong> song, int plays);
  // Silences the track's notes at once; the other tracks sound on.
  void Stop(int track);
  // True until the song has reached its own end as many times as it plays.
  bool IsPlaying(int track);
  void MixInto(float* out, int frames) override;

 private:
  struct Fluid;  // the synthesizer's resources, each with its owner
  // Sixteen channels of the synthesizer and the song playing on them.
  struct Block {
    bool taken = false;   // a song plays on it
    uint64_t freedAt = 0;  // the count of frees when it was last freed
    int track = 0;
    std::shared_ptr<const MidiSong> song;  // kept after the last turn, until the track is stopped
    int plays = 1;                         // -1 endless
    int turns = 0;                         // turns ended
    uint64_t turnLength = 0;
    uint64_t position = 0;  // samples into the current turn
    size_t next = 0;        // the next event to send
  };
  // A song of no length (or almost none) still takes this long a turn, so its repeats cannot send its
  // events without end.
  static constexpr uint64_t kShortestTurn = Mixer::kRate / 100;
  // Messages sent for each frame rendered, by all songs together: some ten times what the busiest
  // music sends, and a bound on a block's work whatever the files hold. A song that asks for more falls
  // behind by the messages it waits to send.
  static constexpr size_t kMessagesPerFrame = 1;

  MidiSynth();
  void StopLocked(int track);
  // The free block freed longest ago (its notes have had the longest to die away), or null.
  Block* FreeBlockLocked();
  void ReleaseLocked(Block& block);
  // Puts the block's channels in the state a new synthesizer gives them, the tenth as the drum channel.
  void ResetLocked(const Block& block);
  // Sends the block's events that are due while the budget lasts, and at its song's end, once they are
  // all sent, starts the next turn or ends the song.
  void AdvanceLocked(Block& block, size_t& budget);
  // Where the block's next event or turn end falls; at its position or before while messages wait.
  uint64_t NextTime(const Block& block) const;
  void SendLocked(const MidiEvent& event, int firstChannel);
  int FirstChannel(const Block& block) const;

  std::mutex mutex_;  // the synthesizer and the blocks
  std::unique_ptr<Fluid> fluid_;
  Block blocks_[kSongsAtOnce];
  uint64_t frees_ = 0;
  int freshControllers_[128] = {};  // the controller values of a new synthesizer's channel
  int freshBendRange_ = 2;
  std::vector<float> left_, right_;
};

}  // namespace platform
