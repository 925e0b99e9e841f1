#include <gtest/gtest.h>

#include <cmath>

#include "framework/audio/direct_sound.h"
#include "platform/audio/midi_song.h"
#include "memory_sound_files.h"
#include "midi_files.h"

namespace {

// A one-track Standard MIDI File: piano, four notes of half a beat each (one second), end of track.
std::vector<uint8_t> TinyMidi() {
  std::vector<uint8_t> file = MakeMidi({NoteTrack({60, 64, 67, 72}, 0x30)});
  while (file.size() < 40) file.push_back(0);  // padding after the track, so the sniffer takes it
  return file;
}

struct MusicRig {
  MemorySoundFiles* files = new MemorySoundFiles;
  CDirectSound sound{nullptr, 1, std::unique_ptr<SoundFileSystem>(files), false};
  double Rms(int frames) {
    std::vector<int16_t> out(frames * 2);
    sound.GetMixer().Render(out.data(), frames);
    double sum = 0;
    for (int16_t s : out) sum += double(s) * s;
    return std::sqrt(sum / out.size());
  }
};

TEST(MusicPlayer, MidiIsRenderedIntoTheMixAndStops) {
  MusicRig rig;
  if (!rig.sound.GetMusicPlayer()->HasSynthesizer()) GTEST_SKIP() << "no General MIDI sound font";
  rig.files->disk["bgm\\b\\a.mid"] = TinyMidi();
  ASSERT_EQ(rig.sound.Load("bgm\\b\\a"), 1);
  EXPECT_EQ(rig.sound.Load("bgm\\b\\a"), 0);  // the same name twice
  EXPECT_EQ(rig.sound.FindSound("bgm\\b\\a"), nullptr);  // held by the music player, not as a sound
  EXPECT_LT(rig.Rms(4410), 1);
  // Bare file names match in the music player.
  EXPECT_EQ(rig.sound.Play("bgm\\a", -1, 0, 0), 1);
  EXPECT_GT(rig.Rms(22050), 100);
  EXPECT_TRUE(rig.sound.GetMusicPlayer()->IsPlaying("a"));
  rig.sound.Stop("a");
  rig.Rms(4410);
  EXPECT_LT(rig.Rms(4410), 1);
  EXPECT_FALSE(rig.sound.GetMusicPlayer()->IsPlaying("a"));
  // Queued plays start at the next update; played once (repeats 0) the song ends by itself.
  EXPECT_EQ(rig.sound.QueuePlay("a", 0, 0, 0, 0), 1);
  EXPECT_LT(rig.Rms(2205), 1);
  rig.sound.Update();
  EXPECT_GT(rig.Rms(22050), 100);
  rig.Rms(44100 * 8);
  EXPECT_FALSE(rig.sound.GetMusicPlayer()->IsPlaying("a"));
  EXPECT_EQ(rig.sound.Delete("a"), 1);
  EXPECT_EQ(rig.sound.Delete("a"), 0);
}

TEST(MusicPlayer, RefusesWhatIsNotMidi) {
  MusicRig rig;
  rig.files->pack["x.mid"] = std::vector<uint8_t>{'M', 'T', 'h', 'd', 1, 2};  // too short for a song
  EXPECT_EQ(rig.sound.GetMusicPlayer()->Load("x.mid"), 0);
  EXPECT_EQ(rig.sound.Play("nothing", -1, 0, 0), 0);
}

// Damaged copies of a small song: refused by the structure check, or when the song is read, and then
// never loaded; and what a reader is to pass over.
TEST(MusicPlayer, DamagedMidiFilesAreNotLoaded) {
  const std::vector<uint8_t> song = MakeMidi({NoteTrack({60, 64}, 48), NoteTrack({48}, 96)});
  auto changed = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> copy = song;
    std::copy(bytes.begin(), bytes.end(), copy.begin() + at);
    return copy;
  };
  std::vector<uint8_t> missingLast(song.begin(), song.end() - 1);
  std::vector<uint8_t> headerOnly(song.begin(), song.begin() + 14);
  std::vector<uint8_t> alienChunk(song.begin(), song.begin() + 14);
  alienChunk.insert(alienChunk.end(), {'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2});
  alienChunk.insert(alienChunk.end(), song.begin() + 14, song.end());
  const size_t firstTrack = 14, secondTrack = 14 + 8 + (song[21] | song[20] << 8);
  std::vector<uint8_t> cutEvent = changed(secondTrack + 4, {0, 0, 0, 2});  // the last track "00 C0" alone
  cutEvent.resize(secondTrack + 8 + 2);
  std::vector<uint8_t> noStatus = changed(secondTrack + 8, {0x00, 0x40, 0x40});  // data bytes, no status
  std::vector<uint8_t> longHeader = changed(4, {0, 0, 0, 8});
  longHeader.insert(longHeader.begin() + 14, {0, 0});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool structure;  // IsMidiFile
    bool loads;
  } cases[] = {
      {"intact", song, true, true},
      {"another chunk before the tracks", alienChunk, true, true},
      {"a header of eight bytes", longHeader, true, true},
      {"a note of a key above 127 (passed over)", MakeMidi({{0x00, 0x90, 0x80, 0x40, 0x00}}), true, true},
      {"missing its last byte", missingLast, false, false},
      {"header of five bytes", changed(4, {0, 0, 0, 5}), false, false},
      {"header past the end", changed(4, {0, 0, 1, 0}), false, false},
      {"no track named", changed(10, {0, 0}), false, false},
      {"three tracks named, two there", changed(10, {0, 3}), false, false},
      {"the header alone", headerOnly, false, false},
      {"a track tag damaged", changed(secondTrack, {'M', 'T', 'r', 'x'}), false, false},
      {"a track length past the end", changed(firstTrack + 4, {0x7F, 0, 0, 0}), false, false},
      {"SMPTE time division", changed(12, {0xE7, 0x28}), true, false},
      {"an event cut by its track's end", cutEvent, true, false},
      {"data bytes without a status", noStatus, true, false},
      {"time division of no ticks", changed(12, {0, 0}), true, false},
      {"a tempo of two bytes", MakeMidi({{0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1, 0x00}}), true, false},
      {"a system common message", MakeMidi({{0x00, 0xF2, 0x00, 0x00, 0x00}}), true, false},
  };
  MusicRig rig;
  bool synth = rig.sound.GetMusicPlayer()->HasSynthesizer();
  int i = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsMidiFile(c.bytes.data(), c.bytes.size()), c.structure) << c.what;
    if (!synth) continue;
    std::string name = "bgm\\song" + std::to_string(i++) + ".mid";
    rig.files->disk[name] = c.bytes;
    EXPECT_EQ(rig.sound.Load(name), c.loads ? 1 : 0) << c.what;
    EXPECT_EQ(rig.sound.Play(name, 0, 0, 0), c.loads ? 1 : 0) << c.what;
  }
  if (!synth) GTEST_SKIP() << "no General MIDI sound font";
}

// Notes on channel 0 written as many files write them: one status byte, then running status kept across
// the meta (or system-exclusive) event `between` that stands before every note-on and note-off after
// the first. Four notes of 48 ticks: one second.
std::vector<uint8_t> RunningStatusAcross(const std::vector<uint8_t>& between) {
  std::vector<uint8_t> track = {0x00, 0xC0, 0x00, 0x00, 0x90};
  const uint8_t notes[] = {60, 64, 67, 72};
  for (uint8_t note : notes) {
    if (note != notes[0]) {
      track.push_back(0x00);
      track.insert(track.end(), between.begin(), between.end());
      track.push_back(0x00);
    }
    track.insert(track.end(), {note, 100, 0x00});
    track.insert(track.end(), between.begin(), between.end());
    track.insert(track.end(), {0x30, note, 0});
  }
  track.push_back(0x00);
  return MakeMidi({track});
}

TEST(MusicPlayer, RunningStatusAcrossMetaEventsPlays) {
  struct Case {
    const char* what;
    std::vector<uint8_t> between;
  } cases[] = {
      {"empty text", {0xFF, 0x01, 0x00}},
      {"empty lyric", {0xFF, 0x05, 0x00}},
      {"empty marker", {0xFF, 0x06, 0x00}},
      {"text", {0xFF, 0x01, 0x02, 'l', 'a'}},
      {"system exclusive", {0xF0, 0x03, 0x41, 0x10, 0xF7}},
  };
  for (const Case& c : cases) {
    MusicRig rig;
    if (!rig.sound.GetMusicPlayer()->HasSynthesizer()) GTEST_SKIP() << "no General MIDI sound font";
    rig.files->disk["bgm\\lyrics.mid"] = RunningStatusAcross(c.between);
    ASSERT_EQ(rig.sound.Load("bgm\\lyrics.mid"), 1) << c.what;
    ASSERT_EQ(rig.sound.Play("lyrics", 0, 0, 0), 1) << c.what;
    EXPECT_GT(rig.Rms(22050), 100) << c.what;
    EXPECT_TRUE(rig.sound.GetMusicPlayer()->IsPlaying("lyrics")) << c.what;
    rig.Rms(22050 + 4410);
    EXPECT_FALSE(rig.sound.GetMusicPlayer()->IsPlaying("lyrics")) << c.what;  // at its end, a second in
  }
}

// The song ends at the last event of its longest track (96 ticks a beat at 120 beats a minute: 192
// ticks a second), once or after each turn of a loop, while its last notes still die away.
TEST(MusicPlayer, PlayingEndsAtTheSongsOwnEnd) {
  struct Case {
    const char* what;
    std::vector<uint8_t> song;
    int32_t repeats;   // -1 endless, else plays repeats + 1 times
    double seconds;    // the song's length
  } cases[] = {
      {"once", MakeMidi({NoteTrack({60, 64, 67, 72}, 48)}), 0, 1.0},
      {"twice", MakeMidi({NoteTrack({60, 64, 67, 72}, 48)}), 1, 1.0},
      {"longest track with a rest", MakeMidi({NoteTrack({60, 64}, 48), NoteTrack({48}, 96, 192)}), 0, 1.5},
      {"three turns of the longest track", MakeMidi({NoteTrack({48}, 96, 96), NoteTrack({60}, 48)}), 2, 1.0},
      {"endless", MakeMidi({NoteTrack({60, 64}, 96)}), -1, 1.0},
  };
  for (const Case& c : cases) {
    MusicRig rig;
    if (!rig.sound.GetMusicPlayer()->HasSynthesizer()) GTEST_SKIP() << "no General MIDI sound font";
    rig.files->disk["song.mid"] = c.song;
    ASSERT_EQ(rig.sound.Load("song.mid"), 1) << c.what;
    rig.sound.QueuePlay("song", 1, c.repeats, 0, 0);
    rig.sound.Update();
    CDirectAudio& music = *rig.sound.GetMusicPlayer();
    int turns = c.repeats < 0 ? 4 : c.repeats + 1;
    for (int turn = 0; turn < turns; ++turn) {
      // Each turn sounds, and the player reports playing until the end of the last one.
      double level = rig.Rms(int(c.seconds * 44100 / 2));
      EXPECT_GT(level, 100) << c.what << " turn " << turn;
      rig.Rms(int(c.seconds * 44100 / 2) - 2205);
      EXPECT_TRUE(music.IsPlaying("song")) << c.what << " turn " << turn;
      rig.Rms(2205 + 1024);
    }
    EXPECT_EQ(music.IsPlaying("song"), c.repeats < 0) << c.what;
  }
}

}  // namespace
