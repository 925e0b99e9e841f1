#pragma once
// A Standard MIDI File read once, on the thread that loads it, into the channel messages it sends in
// time order, each at the sample of the mix it falls on. The synthesizer's sequencer then only steps
// through them, so what the audio thread does never depends on the file's layout.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// True when the bytes have the structure of a Standard MIDI File: a header chunk of at least six bytes
// naming one track or more, then that many track chunks (other chunks may lie between), every chunk
// inside the data.
bool IsMidiFile(const uint8_t* data, size_t size);

// One channel message (status 0x80..0xEF, the channel in its low four bits) of a song.
struct MidiEvent {
  uint64_t at;  // samples of the mix from the song's start
  uint8_t status;
  uint8_t data1;
  uint8_t data2;
};

class MidiSong {
 public:
  // Events of every track, the end-of-track ones included, that one song may hold: some ten times a
  // long piece of background music. A file with more is taken for a damaged one.
  static constexpr size_t kMaxEvents = 500'000;

  // The song of a MIDI file (IsMidiFile), at the mixer's rate; null when the file cannot be played: a
  // time division in SMPTE frames or of no ticks, an event that cannot be read (cut by its track's end,
  // data bytes with no status before them, an unknown status, a tempo that is not three bytes), or more
  // than kMaxEvents events. Chunks of other kinds are skipped, as the format asks readers to.
  static std::shared_ptr<const MidiSong> Parse(const uint8_t* data, size_t size);

  const std::vector<MidiEvent>& Events() const { return events_; }
  // Where the song ends: the end of its longest track (its end-of-track event, else its last event).
  uint64_t Length() const { return length_; }
  // What the song holds, for charging its load: the events kept and the bytes they take.
  size_t EventCount() const { return events_.size(); }
  size_t HeldBytes() const { return sizeof(MidiSong) + events_.capacity() * sizeof(MidiEvent); }

 private:
  MidiSong() = default;
  std::vector<MidiEvent> events_;
  uint64_t length_ = 0;
};

}  // namespace platform
