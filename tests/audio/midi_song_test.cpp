// MIDI files read into songs: which messages are kept, the sample each falls on, where the song ends,
// and the limit of events past which a file is refused.
#include "platform/audio/midi_song.h"

#include <gtest/gtest.h>

#include <vector>

#include "midi_files.h"

namespace {

using platform::MidiEvent;
using platform::MidiSong;

std::shared_ptr<const MidiSong> Parse(const std::vector<uint8_t>& file) {
  return MidiSong::Parse(file.data(), file.size());
}

// 96 ticks a beat at the first tempo, 120 beats a minute: a tick is 229.6875 samples.
uint64_t At120(uint64_t ticks) { return ticks * 2296875 / 10000; }

void ExpectEvents(const MidiSong& song, const std::vector<MidiEvent>& expected, const char* what) {
  ASSERT_EQ(song.Events().size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    const MidiEvent& e = song.Events()[i];
    EXPECT_EQ(e.at, expected[i].at) << what << " event " << i;
    EXPECT_EQ(e.status, expected[i].status) << what << " event " << i;
    EXPECT_EQ(e.data1, expected[i].data1) << what << " event " << i;
    EXPECT_EQ(e.data2, expected[i].data2) << what << " event " << i;
  }
}

// Many files leave a channel's status to running status across meta and system-exclusive events.
TEST(MidiSong, RunningStatusLastsAcrossMetaAndSystemExclusiveEvents) {
  // A note-on, an empty text event, the note-off by running status; a lyric of one letter and a
  // system-exclusive message before a note-on by running status; its note-off stated.
  const std::vector<uint8_t> track = {0x00, 0x90, 60, 100, 0x00, 0xFF, 0x01, 0x00, 0x30, 60, 0, 0x00, 0xFF, 0x05,
                                      0x01, 'a', 0x00, 0xF0, 0x02, 0x41, 0xF7, 0x81, 0x00, 62, 100, 0x30, 0x80, 62,
                                      0, 0x00};
  auto song = Parse(MakeMidi({track}));
  ASSERT_TRUE(song);
  ExpectEvents(*song,
               {{0, 0x90, 60, 100}, {At120(48), 0x90, 60, 0}, {At120(176), 0x90, 62, 100}, {At120(224), 0x80, 62, 0}},
               "running status");
  EXPECT_EQ(song->EventCount(), 4u);
  EXPECT_GE(song->HeldBytes(), 4 * sizeof(MidiEvent));
  EXPECT_FALSE(Parse(MakeMidi({{0x00, 0xFF, 0x01, 0x00, 0x00, 60, 100, 0x00}}))) << "no status before the meta event";
}

// Tempo changes of any track time the events of every track; at one tick the earlier track goes first.
// Messages that would reach past the song's own channels, or that no synthesizer takes, are not kept.
TEST(MidiSong, EventsFallOnTheSampleOfTheirTimeThroughTempoChanges) {
  const std::vector<uint8_t> conductor = {
      0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,  // tick 96: 240 beats a minute
      0x00, 0xC1, 0x05,                          // tick 96: a program change on channel 1
      0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // tick 192: 60 beats a minute
      0x60};                                     // ends at tick 288
  const std::vector<uint8_t> notes = {
      0x00, 0x90, 60, 100,  // tick 0
      0x60, 0x90, 62, 100,  // tick 96
      0x00, 0xB0, 126, 1,   // mono mode: not kept
      0x00, 0xB0, 7, 90,    // volume
      0x60, 0xE0, 0, 64,    // tick 192: pitch bend
      0x30, 0x80, 60, 0,    // tick 240
      0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,  // system exclusive: not kept
      0x00};
  auto song = Parse(MakeMidi({conductor, notes}));
  ASSERT_TRUE(song);
  // 120 beats a minute for 96 ticks, 240 for 96 (114.84375 samples a tick), then 60 (459.375).
  const uint64_t t96 = 22050, t192 = t96 + 11025, t240 = t192 + 22050;
  ExpectEvents(*song,
               {{0, 0x90, 60, 100},
                {t96, 0xC1, 5, 0},
                {t96, 0x90, 62, 100},
                {t96, 0xB0, 7, 90},
                {t192, 0xE0, 0, 64},
                {t240, 0x80, 60, 0}},
               "tempo changes");
  EXPECT_EQ(song->Length(), t240 + 22050);
}

// The song ends with its longest track: at its end-of-track event, else at its last event.
TEST(MidiSong, TheSongEndsWithItsLongestTrack) {
  std::vector<uint8_t> noEndOfTrack = MakeMidi({NoteTrack({60}, 96)});
  noEndOfTrack.resize(noEndOfTrack.size() - 4);  // the rest of the last delta and the end-of-track
  noEndOfTrack[21] -= 4;
  std::vector<uint8_t> afterTheEnd = MakeMidi({NoteTrack({60}, 96, 96)});
  afterTheEnd[21] += 3;
  afterTheEnd.insert(afterTheEnd.end(), {0x00, 0xF3, 0xFF});  // not a message, and not read
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    uint64_t length;
  } cases[] = {
      {"a rest before the end-of-track", MakeMidi({NoteTrack({60}, 96, 96)}), At120(192)},
      {"the second of two tracks is longer", MakeMidi({NoteTrack({60}, 96), NoteTrack({48}, 96, 192)}), At120(288)},
      {"the first of two tracks is longer", MakeMidi({NoteTrack({60}, 96, 192), NoteTrack({48}, 96)}), At120(288)},
      {"no end-of-track event", noEndOfTrack, At120(96)},
      {"bytes after the end-of-track event", afterTheEnd, At120(192)},
      {"no events but the end", MakeMidi({{0x00}}), 0},
  };
  for (const Case& c : cases) {
    auto song = Parse(c.file);
    ASSERT_TRUE(song) << c.what;
    EXPECT_EQ(song->Length(), c.length) << c.what;
  }
}

// A track of `count` events, the end-of-track included: volume changes, or empty text events, each a
// tick after the last.
std::vector<uint8_t> EventsTrack(size_t count, bool meta) {
  std::vector<uint8_t> track;
  track.reserve(count * 4);
  if (meta) {
    for (size_t i = 1; i < count; ++i) track.insert(track.end(), {0x01, 0xFF, 0x01, 0x00});
  } else {
    track.insert(track.end(), {0x01, 0xB0, 7, 100});
    for (size_t i = 2; i < count; ++i) track.insert(track.end(), {0x01, 7, 100});  // by running status
  }
  track.push_back(0x01);
  return track;
}

// Reading costs in proportion to the events; past the limit the file is taken for a damaged one,
// whatever the events are and however they are spread over the tracks.
TEST(MidiSong, AFileOfMoreEventsThanTheLimitIsRefused) {
  const size_t limit = MidiSong::kMaxEvents;
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> tracks;
    bool read;
  } cases[] = {
      {"controller changes up to the limit", {EventsTrack(limit, false)}, true},
      {"one more", {EventsTrack(limit + 1, false)}, false},
      {"two tracks, one more together", {EventsTrack(limit / 2, false), EventsTrack(limit / 2 + 1, false)}, false},
      {"text events, one more", {EventsTrack(limit + 1, true)}, false},
  };
  for (const Case& c : cases) {
    auto song = Parse(MakeMidi(c.tracks));
    EXPECT_EQ(song != nullptr, c.read) << c.what;
    if (song) {
      EXPECT_EQ(song->EventCount(), limit - 1) << c.what;
      EXPECT_GE(song->HeldBytes(), (limit - 1) * sizeof(MidiEvent)) << c.what;
    }
  }
}

}  // namespace
