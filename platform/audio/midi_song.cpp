#include "platform/audio/midi_song.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/big_endian.h"
#include "platform/audio/mixer.h"

namespace platform {

namespace {

// Reads a variable-length number at `at` (at most four bytes, as files store them); false past `end`.
bool ReadVarLen(const uint8_t* data, size_t end, size_t& at, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) return false;
    const uint8_t b = data[at++];
    value = value << 7 | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

// A channel message the song may send. No message takes a value above 127 (the synthesizer would
// refuse it), and the omni and mono mode messages set the mode of a group of channels that reaches
// past the song's own.
bool Sendable(uint8_t status, uint8_t data1, uint8_t data2) {
  if (data1 >= 0x80 || data2 >= 0x80) return false;
  return (status & 0xF0) != 0xB0 || data1 < 124;
}

struct TempoChange {
  uint64_t tick;
  uint32_t microsecondsPerBeat;
};

// The tracks of one file as they are read: the events at their ticks (in `at` until they are timed).
struct TrackReader {
  std::vector<MidiEvent> events;
  std::vector<TempoChange> tempos;
  uint64_t endTick = 0;
  size_t eventsRead = 0;

  bool Read(const uint8_t* data, size_t at, size_t end);
};

bool TrackReader::Read(const uint8_t* data, size_t at, size_t end) {
  uint64_t tick = 0;
  // Meta and system-exclusive events leave the running status as it was: many files rely on that.
  uint8_t running = 0;
  while (at < end) {
    if (++eventsRead > MidiSong::kMaxEvents) return false;
    uint32_t delta = 0, length = 0;
    if (!ReadVarLen(data, end, at, delta) || at >= end) return false;
    tick += delta;
    uint8_t status = data[at];
    if (status >= 0x80) {
      ++at;
    } else if (running) {
      status = running;
    } else {
      return false;
    }
    if (status < 0xF0) {
      running = status;
      // A program change or a channel pressure carries one data byte, the others two.
      const size_t count = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      if (end - at < count) return false;
      const uint8_t data1 = data[at], data2 = count == 2 ? data[at + 1] : 0;
      at += count;
      if (Sendable(status, data1, data2)) events.push_back({tick, status, data1, data2});
    } else if (status == 0xF0 || status == 0xF7) {
      // System-exclusive messages address the whole synthesizer, the other songs' channels too.
      if (!ReadVarLen(data, end, at, length) || end - at < length) return false;
      at += length;
    } else if (status == 0xFF) {
      if (at >= end) return false;
      const uint8_t type = data[at++];
      if (!ReadVarLen(data, end, at, length) || end - at < length) return false;
      if (type == 0x51) {
        if (length != 3) return false;
        tempos.push_back({tick, static_cast<uint32_t>(data[at] << 16 | data[at + 1] << 8 | data[at + 2])});
      }
      at += length;
      if (type == 0x2F) break;  // the end of the track: what follows is not read
    } else {
      return false;
    }
  }
  endTick = std::max(endTick, tick);
  return true;
}

// Ticks to samples of the mix through the tempo changes, taken in tick order.
class TickClock {
 public:
  TickClock(const std::vector<TempoChange>& tempos, uint16_t division) : tempos_(tempos), division_(division) {
    SetTempo(500'000);  // 120 beats a minute until the song says otherwise
  }
  // Ticks must not decrease from one call to the next.
  uint64_t Sample(uint64_t tick) {
    for (; next_ < tempos_.size() && tempos_[next_].tick <= tick; ++next_) {
      fromSample_ = At(tempos_[next_].tick);
      fromTick_ = tempos_[next_].tick;
      SetTempo(tempos_[next_].microsecondsPerBeat);
    }
    // Past some million years a song's time stays where it is, inside the counter.
    return static_cast<uint64_t>(std::min(At(tick), 4e18) + 0.5);
  }

 private:
  double At(uint64_t tick) const { return fromSample_ + static_cast<double>(tick - fromTick_) * samplesPerTick_; }
  void SetTempo(uint32_t microsecondsPerBeat) {
    samplesPerTick_ = microsecondsPerBeat * (Mixer::kRate / 1e6) / division_;
  }

  const std::vector<TempoChange>& tempos_;
  const uint16_t division_;
  size_t next_ = 0;
  uint64_t fromTick_ = 0;
  double fromSample_ = 0;
  double samplesPerTick_ = 0;
};

}  // namespace

bool IsMidiFile(const uint8_t* data, size_t size) {
  if (!data || size < 14 || std::memcmp(data, "MThd", 4) != 0) return false;
  const uint64_t headerSize = LoadBigEndian32(data + 4);
  if (headerSize < 6 || headerSize > size - 8) return false;
  const unsigned tracks = static_cast<unsigned>(data[10]) << 8 | data[11];
  if (tracks == 0) return false;
  uint64_t at = 8 + headerSize;
  for (unsigned found = 0; found < tracks;) {
    if (size - at < 8) return false;
    const uint64_t length = LoadBigEndian32(data + at + 4);
    if (length > size - at - 8) return false;
    if (std::memcmp(data + at, "MTrk", 4) == 0) ++found;
    at += 8 + length;
  }
  return true;
}

std::shared_ptr<const MidiSong> MidiSong::Parse(const uint8_t* data, size_t size) {
  if (!IsMidiFile(data, size)) return nullptr;
  const unsigned tracks = static_cast<unsigned>(data[10]) << 8 | data[11];
  const uint16_t division = static_cast<uint16_t>(data[12] << 8 | data[13]);
  if (division & 0x8000 || division == 0) return nullptr;
  TrackReader reader;
  size_t at = 8 + LoadBigEndian32(data + 4);
  for (unsigned found = 0; found < tracks;) {
    const size_t body = at + 8, end = body + LoadBigEndian32(data + at + 4);
    if (std::memcmp(data + at, "MTrk", 4) == 0) {
      if (!reader.Read(data, body, end)) return nullptr;
      ++found;
    }
    at = end;
  }
  // The tracks play together: at one tick, the earlier track's events go first.
  std::stable_sort(reader.events.begin(), reader.events.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.at < b.at; });
  std::stable_sort(reader.tempos.begin(), reader.tempos.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  TickClock clock(reader.tempos, division);
  for (MidiEvent& event : reader.events) event.at = clock.Sample(event.at);
  std::shared_ptr<MidiSong> song(new MidiSong);
  song->length_ = clock.Sample(reader.endTick);
  reader.events.shrink_to_fit();
  song->events_ = std::move(reader.events);
  return song;
}

}  // namespace platform
