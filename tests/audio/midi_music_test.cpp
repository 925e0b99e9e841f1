// MIDI music as the mixer renders it: when the turns of a song start and how many there are, and which
// songs go on sounding when another is stopped, deleted or replaced. The songs are written here byte by
// byte (96 ticks a beat at 120 beats a minute: 192 ticks a second) and played through the sound font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/audio/direct_sound.h"
#include "platform/audio/midi_synth.h"
#include "memory_sound_files.h"
#include "midi_files.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 1024;  // frames the device pulls at a time

struct Rig {
  MemorySoundManager m{1};
  CDirectSound& sound = *m.sound;
  bool HasSynthesizer() { return sound.GetMusicPlayer()->HasSynthesizer(); }
  void Add(const std::string& name, std::vector<uint8_t> song) {
    while (song.size() < 40) song.push_back(0);  // so the sniffer takes it
    m.files->disk[name] = std::move(song);
    ASSERT_EQ(sound.Load(name), 1) << name;
  }
  // The next frames of the mix (interleaved stereo), pulled in blocks as the device pulls them.
  std::vector<int16_t> Pull(size_t frames) {
    std::vector<int16_t> mix(frames * 2);
    for (size_t at = 0; at < frames; at += kBlock) {
      const int n = static_cast<int>(std::min<size_t>(kBlock, frames - at));
      sound.GetMixer().Render(mix.data() + 2 * at, n);
    }
    return mix;
  }
  // The level of the next frames, in decibels below full scale.
  double NextLevel(size_t frames) { return LevelDb(Pull(frames), 0, frames); }

  static double LevelDb(const std::vector<int16_t>& mix, size_t from, size_t frames) {
    double sum = 0;
    for (size_t i = 2 * from; i < 2 * (from + frames); ++i) sum += double(mix[i]) * mix[i];
    const double rms = std::sqrt(sum / (2.0 * frames));
    return 20 * std::log10(std::max(rms, 1e-3) / 32768);
  }
};

int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Frames at which the left channel rises above `threshold` after 50 ms or more below it.
std::vector<int> Onsets(const std::vector<int16_t>& mix, int threshold) {
  std::vector<int> onsets;
  int lastLoud = -Frames(1);
  for (int f = 0; f < static_cast<int>(mix.size() / 2); ++f) {
    if (std::abs(mix[2 * f]) <= threshold) continue;
    if (f - lastLoud > Frames(0.05)) onsets.push_back(f);
    lastLoud = f;
  }
  return onsets;
}

int Peak(const std::vector<int16_t>& mix) {
  int peak = 0;
  for (int16_t s : mix) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

// A note of `ticks` on channel 0 whose song then ends after `rest` more ticks, or, when the rest is in a
// track of its own, whose track ends with the note and a track without notes ends the song.
std::vector<uint8_t> NoteThenRest(uint8_t program, uint32_t ticks, uint32_t rest, bool restInItsOwnTrack) {
  if (!restInItsOwnTrack) return MakeMidi({NoteTrack({69}, ticks, rest, program)});
  std::vector<uint8_t> silent;
  AppendVarLen(silent, ticks + rest);
  return MakeMidi({NoteTrack({69}, ticks, 0, program), silent});
}

// A song looping until stopped starts each turn the song's length after the last, whatever sounds at
// its end; the eighth turn is heard where it belongs.
TEST(MidiMusic, LoopingSongStartsEveryTurnItsLengthAfterTheLast) {
  // An organ note of a quarter second, then the tempo halves for a quarter beat of rest (half a second).
  const std::vector<uint8_t> slower = {0x00, 0xC0, kOrgan, 0x00, 0x90, 69, 100, 0x30, 0x80, 69, 0,
                                       0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x30};
  struct Case {
    const char* what;
    std::vector<uint8_t> song;
    double seconds;  // the song's length
  } cases[] = {
      {"an organ note for half the song, then a rest", NoteThenRest(kOrgan, 48, 48, false), 0.5},
      {"the note's track ends halfway, a track without notes ends the song", NoteThenRest(kOrgan, 48, 48, true), 0.5},
      {"a piano note that has decayed before its end", NoteThenRest(kPiano, 72, 24, false), 0.5},
      {"the tempo halves after the note", MakeMidi({slower}), 0.75},
      {"a rest of three quarters after a short note", NoteThenRest(kOrgan, 24, 120, false), 0.75},
  };
  for (const Case& c : cases) {
    Rig rig;
    if (!rig.HasSynthesizer()) GTEST_SKIP() << "no General MIDI sound font";
    rig.Add("bgm\\loop.mid", c.song);
    ASSERT_EQ(rig.sound.Play("bgm\\loop", -1, 0, 0), 1) << c.what;  // as music is played
    const int length = Frames(c.seconds);
    const std::vector<int16_t> mix = rig.Pull(8 * length + Frames(0.1));
    const std::vector<int> onsets = Onsets(mix, Peak(mix) / 4);
    ASSERT_GE(onsets.size(), 8u) << c.what << ": turns heard";
    EXPECT_LT(onsets[0], Frames(0.01)) << c.what;
    // The synthesizer starts notes on its grid of 64 samples (1.5 ms), so no turn is further off.
    for (int turn = 1; turn < 8; ++turn)
      EXPECT_NEAR(onsets[turn] - onsets[0], turn * length, Frames(0.002)) << c.what << " turn " << turn + 1;
    EXPECT_TRUE(rig.sound.GetMusicPlayer()->IsPlaying("loop")) << c.what;
  }
}

// A song played with n repeats is heard n + 1 times and then ends.
TEST(MidiMusic, RepeatsPlayTheSongOnceMoreThanTheirCount) {
  for (int repeats : {0, 1, 3, 7}) {
    Rig rig;
    if (!rig.HasSynthesizer()) GTEST_SKIP() << "no General MIDI sound font";
    rig.Add("bgm\\turns.mid", NoteThenRest(kOrgan, 48, 48, false));
    ASSERT_EQ(rig.sound.QueuePlay("turns", 1, repeats, 0, 0), 1);
    rig.sound.Update();
    const int length = Frames(0.5);
    const std::vector<int16_t> heard = rig.Pull((repeats + 1) * length - Frames(0.02));
    EXPECT_TRUE(rig.sound.GetMusicPlayer()->IsPlaying("turns")) << repeats;
    const std::vector<int16_t> after = rig.Pull(2 * length + Frames(0.04));
    EXPECT_FALSE(rig.sound.GetMusicPlayer()->IsPlaying("turns")) << repeats;
    std::vector<int16_t> mix = heard;
    mix.insert(mix.end(), after.begin(), after.end());
    EXPECT_EQ(Onsets(mix, Peak(mix) / 4).size(), size_t(repeats + 1)) << repeats << " repeats";
  }
}

// An organ note held to the end of a four-second song on channel 0, as every song here uses.
std::vector<uint8_t> HeldOrgan(uint8_t note) { return MakeMidi({NoteTrack({note}, 768, 0, kOrgan)}); }

// Two songs on the same channel number sound together; stopping, deleting or replacing one leaves the
// other at its level from the very next block.
TEST(MidiMusic, EndingOneSongLeavesTheOtherAtItsLevel) {
  enum class Kept { Music, Effect };
  struct Case {
    const char* what;
    Kept kept;  // which of the two is left sounding
    void (*end)(CDirectSound&);
  } cases[] = {
      {"the effect stopped", Kept::Music, [](CDirectSound& s) { s.Stop("se\\chime"); }},
      {"the effect deleted", Kept::Music, [](CDirectSound& s) { EXPECT_EQ(s.Delete("se\\chime"), 1); }},
      {"the music stopped", Kept::Effect, [](CDirectSound& s) { s.Stop("bgm\\theme"); }},
      {"the music deleted", Kept::Effect, [](CDirectSound& s) { EXPECT_EQ(s.Delete("bgm\\theme"), 1); }},
      {"the music replaced by other music", Kept::Effect, [](CDirectSound& s) { s.Play("bgm\\quiet", -1, 0, 0); }},
  };
  for (const Case& c : cases) {
    Rig rig;
    if (!rig.HasSynthesizer()) GTEST_SKIP() << "no General MIDI sound font";
    rig.Add("bgm\\theme.mid", HeldOrgan(69));
    rig.Add("se\\chime.mid", HeldOrgan(57));
    rig.Add("bgm\\quiet.mid", MakeMidi({{0x83, 0x00}}));  // no note, four seconds long
    auto music = [&] { rig.sound.Play("bgm\\theme", -1, 0, 0); };
    auto effect = [&] {
      rig.sound.QueuePlay("se\\chime", 0, 1, 0, 0);  // as sound effects are played
      rig.sound.Update();
    };
    c.kept == Kept::Music ? music() : effect();
    rig.Pull(Frames(0.3));
    const double alone = rig.NextLevel(kBlock);
    c.kept == Kept::Music ? effect() : music();
    const double both = (rig.Pull(Frames(0.3)), rig.NextLevel(kBlock));
    EXPECT_GT(both, alone + 1) << c.what << ": the other song sounded too";
    c.end(rig.sound);
    EXPECT_NEAR(rig.NextLevel(kBlock), alone, 1.0) << c.what;
  }
}

// What one song sends to its channels reaches no other song, however the channels are numbered in the
// files.
TEST(MidiMusic, OneSongsControllersDoNotReachAnother) {
  struct Case {
    const char* what;
    std::vector<uint8_t> events;  // on channel 0, at the start of a song that plays no note
  } cases[] = {
      {"volume 0", {0xB0, 7, 0}},
      {"expression 0", {0xB0, 11, 0}},
      {"all sounds off", {0xB0, 120, 0}},
      {"all notes off", {0xB0, 123, 0}},
      {"mono mode", {0xB0, 126, 1}},
      {"omni off", {0xB0, 124, 0}},
  };
  for (const Case& c : cases) {
    Rig rig;
    if (!rig.HasSynthesizer()) GTEST_SKIP() << "no General MIDI sound font";
    rig.Add("bgm\\theme.mid", HeldOrgan(69));
    std::vector<uint8_t> track = {0x00};
    track.insert(track.end(), c.events.begin(), c.events.end());
    track.insert(track.end(), {0x83, 0x00});
    rig.Add("se\\other.mid", MakeMidi({track}));
    rig.sound.Play("bgm\\theme", -1, 0, 0);
    rig.Pull(Frames(0.3));
    const double alone = rig.NextLevel(kBlock);
    rig.sound.QueuePlay("se\\other", 0, 1, 0, 0);
    rig.sound.Update();
    rig.Pull(Frames(0.1));
    EXPECT_NEAR(rig.NextLevel(kBlock), alone, 1.0) << c.what;
  }
}

// An organ note on channel 0, bent up a quarter of the bend range, and a snare drum on channel 9, held
// through a song of a second.
std::vector<uint8_t> OrganAndDrum() {
  std::vector<uint8_t> organ = {0x00, 0xE0, 0, 80};
  const std::vector<uint8_t> note = NoteTrack({69}, 192, 0, kOrgan);
  organ.insert(organ.end(), note.begin(), note.end());
  std::vector<uint8_t> drum = {0x00, 0x99, 38, 110};
  AppendVarLen(drum, 192);
  drum.insert(drum.end(), {0x89, 38, 0, 0x00});
  return MakeMidi({organ, drum});
}

// A song that plays no note but leaves channels 0 and 9 far from where they start: quieter, panned,
// another program and bank, bent an octave down, the filter and reverb sends changed, for four seconds.
std::vector<uint8_t> Unsettling() {
  std::vector<uint8_t> track;
  for (uint8_t status : {0xB0, 0xB9}) {
    const uint8_t channel = status & 0x0F;
    track.insert(track.end(), {0x00, status, 7, 20, 0x00, 11, 40, 0x00, 10, 0, 0x00, 91, 127, 0x00, 93, 127,
                               0x00, 0, 1, 0x00, 64, 127,                      // bank 1, the sustain pedal down
                               0x00, 101, 0, 0x00, 100, 0, 0x00, 6, 12,       // a bend range of an octave
                               0x00, 99, 120, 0x00, 98, 8, 0x00, 6, 20,        // the filter cut-off, by NRPN
                               0x00, static_cast<uint8_t>(0xC0 | channel), 40,
                               0x00, static_cast<uint8_t>(0xE0 | channel), 0, 0});
  }
  track.insert(track.end(), {0x83, 0x00});
  return MakeMidi({track});
}

// As many songs as sound at once are playing: one more does not start and the others play on. Once
// one stops, the new song plays on the channels it held as it plays on a new synthesizer, with nothing
// left of what the stopped song set there.
TEST(MidiMusic, ASongPastThoseThatSoundAtOnceWaitsForFreeChannels) {
  const int n = platform::MidiSynth::kSongsAtOnce;
  Rig fresh;
  if (!fresh.HasSynthesizer()) GTEST_SKIP() << "no General MIDI sound font";
  // The synthesizer's effects run on from its first sample: the song starts as far into them.
  fresh.Add("se\\quiet.mid", MakeMidi({{0x83, 0x00}}));
  fresh.Add("se\\new.mid", OrganAndDrum());
  fresh.sound.GetMusicPlayer()->Play("se\\quiet", 0, -1, 0, 0);
  fresh.Pull(4096);
  fresh.sound.GetMusicPlayer()->Stop("se\\quiet");
  fresh.sound.GetMusicPlayer()->Play("se\\new", 0, -1, 0, 0);
  const std::vector<int16_t> expected = fresh.Pull(Frames(0.5));

  Rig rig;
  CDirectAudio& music = *rig.sound.GetMusicPlayer();
  rig.Add("se\\new.mid", OrganAndDrum());
  for (int i = 0; i < n; ++i) {
    const std::string name = "se\\unsettling" + std::to_string(i) + ".mid";
    rig.Add(name, Unsettling());
    EXPECT_EQ(music.Play(name, 0, -1, 0, 0), 1);
  }
  EXPECT_EQ(music.Play("se\\new", 0, -1, 0, 0), 1);  // found, but it does not start
  EXPECT_FALSE(music.IsPlaying("se\\new"));
  rig.Pull(4096);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(music.IsPlaying("unsettling" + std::to_string(i))) << i;
  music.Stop("unsettling7");
  EXPECT_EQ(music.Play("se\\new", 0, -1, 0, 0), 1);
  EXPECT_TRUE(music.IsPlaying("se\\new"));
  const std::vector<int16_t> heard = rig.Pull(Frames(0.5));
  EXPECT_GT(Peak(expected), 3000);
  EXPECT_EQ(heard, expected);
}

// The tenth channel of every song plays the drum kit, whichever channels of the synthesizer the song
// was given: a snare drum sounds as it does on the first song's channels, and not as a note of a piano.
TEST(MidiMusic, DrumsPlayOnTheTenthChannelOfEverySong) {
  auto snare = [](uint8_t channel) {
    return MakeMidi({{0x00, static_cast<uint8_t>(0x90 | channel), 38, 110, 0x60, static_cast<uint8_t>(0x80 | channel), 38,
                      0, 0x60}});
  };
  // The snare started first, or after songs of no note took the channels before its own.
  auto render = [&](int songsBefore, uint8_t channel) {
    Rig rig;
    for (int i = 0; i < songsBefore; ++i) {
      const std::string name = "se\\quiet" + std::to_string(i) + ".mid";
      rig.Add(name, MakeMidi({{0x83, 0x00}}));
      rig.sound.GetMusicPlayer()->Play(name, 0, -1, 0, 0);
    }
    rig.Add("se\\snare.mid", snare(channel));
    rig.sound.GetMusicPlayer()->Play("se\\snare", 0, 0, 0, 0);
    return rig.Pull(Frames(0.5));
  };
  if (!Rig().HasSynthesizer()) GTEST_SKIP() << "no General MIDI sound font";
  const std::vector<int16_t> first = render(0, 9);
  EXPECT_GT(Peak(first), 1000);
  EXPECT_NE(first, render(0, 0)) << "a piano note on the first channel";
  for (int before : {1, platform::MidiSynth::kSongsAtOnce - 1}) EXPECT_EQ(render(before, 9), first) << before;
}

// A song that sends more messages at one time than a block of the mix may take sends the rest in the
// blocks after: none is lost, and its note is heard soon after, at the volume the last message set.
TEST(MidiMusic, MessagesPastWhatABlockTakesFollowInTheNextBlocks) {
  std::vector<uint8_t> crowded = {0x00, 0xC0, kOrgan, 0x00, 0xB0, 7, 0};
  for (int i = 0; i < 4000; ++i) crowded.insert(crowded.end(), {0x00, 7, static_cast<uint8_t>(i % 2 ? 0 : 30)});
  crowded.insert(crowded.end(), {0x00, 7, 100, 0x00, 0x90, 69, 100, 0x83, 0x00, 0x80, 69, 0, 0x00});
  struct Case {
    const char* what;
    std::vector<uint8_t> song;
  } cases[] = {
      {"the note alone", MakeMidi({NoteTrack({69}, 384, 0, kOrgan)})},
      {"after 4,000 volume changes", MakeMidi({crowded})},
  };
  double levels[2] = {};
  for (int i = 0; i < 2; ++i) {
    Rig rig;
    if (!rig.HasSynthesizer()) GTEST_SKIP() << "no General MIDI sound font";
    rig.Add("bgm\\crowded.mid", cases[i].song);
    rig.sound.Play("bgm\\crowded", -1, 0, 0);
    const std::vector<int16_t> mix = rig.Pull(Frames(0.6));
    const std::vector<int> onsets = Onsets(mix, 300);
    ASSERT_FALSE(onsets.empty()) << cases[i].what;
    EXPECT_LT(onsets[0], Frames(0.2)) << cases[i].what;
    levels[i] = Rig::LevelDb(mix, onsets[0] + Frames(0.3), kBlock);
  }
  EXPECT_NEAR(levels[1], levels[0], 1.0);
}

}  // namespace
