#pragma once
// Standard MIDI files made here for the tests and the fuzz seeds: a header chunk, then one track chunk
// per track body. A body is events with their delta times and ends with the delta time of the
// end-of-track event that MakeMidi appends.
#include <cstdint>
#include <vector>

// A variable-length quantity as MIDI files store delta times and lengths.
inline void AppendVarLen(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[5];
  int n = 0;
  do {
    bytes[n++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value);
  while (n > 1) out.push_back(static_cast<uint8_t>(bytes[--n] | 0x80));
  out.push_back(bytes[0]);
}

// General MIDI programs the tests play: a piano decays while held, an organ holds its level.
constexpr uint8_t kPiano = 0;
constexpr uint8_t kOrgan = 16;

// Notes played one after another on channel 0, each `length` ticks, then `rest` ticks of silence
// before the track ends. Ends at tick notes × length + rest.
inline std::vector<uint8_t> NoteTrack(const std::vector<uint8_t>& notes, uint32_t length, uint32_t rest = 0,
                                      uint8_t program = kPiano) {
  std::vector<uint8_t> track = {0x00, 0xC0, program};
  for (uint8_t note : notes) {
    track.insert(track.end(), {0x00, 0x90, note, 100});
    AppendVarLen(track, length);
    track.insert(track.end(), {0x80, note, 0});
  }
  AppendVarLen(track, rest);
  return track;
}

// The file: format 1 (0 for a single track), `division` ticks per quarter note (120 beats a minute).
inline std::vector<uint8_t> MakeMidi(const std::vector<std::vector<uint8_t>>& tracks, uint16_t division = 96) {
  auto u16 = [](std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
  };
  auto u32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  };
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  u32(file, 6);
  u16(file, tracks.size() == 1 ? 0 : 1);
  u16(file, static_cast<uint16_t>(tracks.size()));
  u16(file, division);
  for (const auto& events : tracks) {
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    u32(file, static_cast<uint32_t>(events.size() + 3));
    file.insert(file.end(), events.begin(), events.end());
    file.insert(file.end(), {0xFF, 0x2F, 0x00});
  }
  return file;
}
